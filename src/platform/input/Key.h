#pragma once
// Every key of the keyboard under the one name the bindings text stores for it. The table below
// is the whole list: a name is matched exactly (case-sensitive); a key the table lacks (a letter
// of a non-Latin layout) has no name and is ignored by the game.
//
//   letters        "A" ... "Z"
//   digit row      "Alpha0" ... "Alpha9"
//   keypad         "Keypad0" ... "Keypad9", "KeypadPeriod", "KeypadDivide", "KeypadMultiply",
//                  "KeypadMinus", "KeypadPlus", "KeypadEnter", "KeypadEquals"
//   function       "F1" ... "F15"
//   editing        "Space", "Return", "Escape", "Tab", "Backspace", "Delete", "Insert", "Home",
//                  "End", "PageUp", "PageDown", "Clear"
//   arrows         "UpArrow", "DownArrow", "LeftArrow", "RightArrow"
//   punctuation    "Minus", "Equals", "LeftBracket", "RightBracket", "Backslash", "Semicolon",
//                  "Quote", "BackQuote", "Comma", "Period", "Slash", "Exclaim", "DoubleQuote",
//                  "Hash", "Dollar", "Percent", "Ampersand", "LeftParen", "RightParen",
//                  "Asterisk", "Plus", "Colon", "Less", "Greater", "Question", "At", "Caret",
//                  "Underscore"
//   locks          "CapsLock", "Numlock", "ScrollLock"
//   modifiers      "LeftShift", "RightShift", "LeftControl", "RightControl", "LeftAlt",
//                  "RightAlt", "AltGr", "LeftWindows", "RightWindows"
//   system         "Menu", "Print", "SysReq", "Pause", "Break", "Help"
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace quarrow {

// KEY_(identifier, "name")
// clang-format off
#define QUARROW_KEYS(KEY_) \
    KEY_(A, "A") \
    KEY_(B, "B") \
    KEY_(C, "C") \
    KEY_(D, "D") \
    KEY_(E, "E") \
    KEY_(F, "F") \
    KEY_(G, "G") \
    KEY_(H, "H") \
    KEY_(I, "I") \
    KEY_(J, "J") \
    KEY_(K, "K") \
    KEY_(L, "L") \
    KEY_(M, "M") \
    KEY_(N, "N") \
    KEY_(O, "O") \
    KEY_(P, "P") \
    KEY_(Q, "Q") \
    KEY_(R, "R") \
    KEY_(S, "S") \
    KEY_(T, "T") \
    KEY_(U, "U") \
    KEY_(V, "V") \
    KEY_(W, "W") \
    KEY_(X, "X") \
    KEY_(Y, "Y") \
    KEY_(Z, "Z") \
    KEY_(Alpha0, "Alpha0") \
    KEY_(Alpha1, "Alpha1") \
    KEY_(Alpha2, "Alpha2") \
    KEY_(Alpha3, "Alpha3") \
    KEY_(Alpha4, "Alpha4") \
    KEY_(Alpha5, "Alpha5") \
    KEY_(Alpha6, "Alpha6") \
    KEY_(Alpha7, "Alpha7") \
    KEY_(Alpha8, "Alpha8") \
    KEY_(Alpha9, "Alpha9") \
    KEY_(Keypad0, "Keypad0") \
    KEY_(Keypad1, "Keypad1") \
    KEY_(Keypad2, "Keypad2") \
    KEY_(Keypad3, "Keypad3") \
    KEY_(Keypad4, "Keypad4") \
    KEY_(Keypad5, "Keypad5") \
    KEY_(Keypad6, "Keypad6") \
    KEY_(Keypad7, "Keypad7") \
    KEY_(Keypad8, "Keypad8") \
    KEY_(Keypad9, "Keypad9") \
    KEY_(KeypadPeriod, "KeypadPeriod") \
    KEY_(KeypadDivide, "KeypadDivide") \
    KEY_(KeypadMultiply, "KeypadMultiply") \
    KEY_(KeypadMinus, "KeypadMinus") \
    KEY_(KeypadPlus, "KeypadPlus") \
    KEY_(KeypadEnter, "KeypadEnter") \
    KEY_(KeypadEquals, "KeypadEquals") \
    KEY_(F1, "F1") \
    KEY_(F2, "F2") \
    KEY_(F3, "F3") \
    KEY_(F4, "F4") \
    KEY_(F5, "F5") \
    KEY_(F6, "F6") \
    KEY_(F7, "F7") \
    KEY_(F8, "F8") \
    KEY_(F9, "F9") \
    KEY_(F10, "F10") \
    KEY_(F11, "F11") \
    KEY_(F12, "F12") \
    KEY_(F13, "F13") \
    KEY_(F14, "F14") \
    KEY_(F15, "F15") \
    KEY_(Space, "Space") \
    KEY_(Return, "Return") \
    KEY_(Escape, "Escape") \
    KEY_(Tab, "Tab") \
    KEY_(Backspace, "Backspace") \
    KEY_(Delete, "Delete") \
    KEY_(Insert, "Insert") \
    KEY_(Home, "Home") \
    KEY_(End, "End") \
    KEY_(PageUp, "PageUp") \
    KEY_(PageDown, "PageDown") \
    KEY_(Clear, "Clear") \
    KEY_(UpArrow, "UpArrow") \
    KEY_(DownArrow, "DownArrow") \
    KEY_(LeftArrow, "LeftArrow") \
    KEY_(RightArrow, "RightArrow") \
    KEY_(Minus, "Minus") \
    KEY_(Equals, "Equals") \
    KEY_(LeftBracket, "LeftBracket") \
    KEY_(RightBracket, "RightBracket") \
    KEY_(Backslash, "Backslash") \
    KEY_(Semicolon, "Semicolon") \
    KEY_(Quote, "Quote") \
    KEY_(BackQuote, "BackQuote") \
    KEY_(Comma, "Comma") \
    KEY_(Period, "Period") \
    KEY_(Slash, "Slash") \
    KEY_(Exclaim, "Exclaim") \
    KEY_(DoubleQuote, "DoubleQuote") \
    KEY_(Hash, "Hash") \
    KEY_(Dollar, "Dollar") \
    KEY_(Percent, "Percent") \
    KEY_(Ampersand, "Ampersand") \
    KEY_(LeftParen, "LeftParen") \
    KEY_(RightParen, "RightParen") \
    KEY_(Asterisk, "Asterisk") \
    KEY_(Plus, "Plus") \
    KEY_(Colon, "Colon") \
    KEY_(Less, "Less") \
    KEY_(Greater, "Greater") \
    KEY_(Question, "Question") \
    KEY_(At, "At") \
    KEY_(Caret, "Caret") \
    KEY_(Underscore, "Underscore") \
    KEY_(CapsLock, "CapsLock") \
    KEY_(Numlock, "Numlock") \
    KEY_(ScrollLock, "ScrollLock") \
    KEY_(LeftShift, "LeftShift") \
    KEY_(RightShift, "RightShift") \
    KEY_(LeftControl, "LeftControl") \
    KEY_(RightControl, "RightControl") \
    KEY_(LeftAlt, "LeftAlt") \
    KEY_(RightAlt, "RightAlt") \
    KEY_(AltGr, "AltGr") \
    KEY_(LeftWindows, "LeftWindows") \
    KEY_(RightWindows, "RightWindows") \
    KEY_(Menu, "Menu") \
    KEY_(Print, "Print") \
    KEY_(SysReq, "SysReq") \
    KEY_(Pause, "Pause") \
    KEY_(Break, "Break") \
    KEY_(Help, "Help")
// clang-format on

enum class Key : std::uint16_t {
    None = 0,
#define QUARROW_KEY_ENUM(id, name) id,
    QUARROW_KEYS(QUARROW_KEY_ENUM)
#undef QUARROW_KEY_ENUM
        Count
};

constexpr std::size_t kKeyCount = std::size_t(Key::Count);

// The key's name ("" for Key::None).
std::string_view KeyName(Key key);
// The key with exactly this name, or nothing.
std::optional<Key> KeyFromName(std::string_view name);
// Every named key, in the table's order.
std::span<const Key> AllKeys();

}  // namespace quarrow
