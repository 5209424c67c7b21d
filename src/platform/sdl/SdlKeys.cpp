/*
 * Maps an SDL key code to the game's Key in two stages: arithmetic for runs of consecutive codes,
 * then a table for the rest. It works on key codes, which follow the keyboard layout, not on
 * physical positions.
 */
#include "platform/sdl/SdlKeys.h"

#include <unordered_map>

namespace quarrow {

// Each range adds the code's distance from the start of its run to the first Key of that run:
// SDLK_c is 2 past SDLK_a, so it gives Key::A + 2. This holds only while the matching Key values
// stay consecutive and in the same order, so inserting a name inside such a run would shift every
// key after it.
Key KeyFromSdl(SDL_Keycode code) {
    if (code >= SDLK_a && code <= SDLK_z) return Key(int(Key::A) + (code - SDLK_a));
    if (code >= SDLK_0 && code <= SDLK_9) return Key(int(Key::Alpha0) + (code - SDLK_0));
    if (code >= SDLK_F1 && code <= SDLK_F12) return Key(int(Key::F1) + (code - SDLK_F1));
    // Separate from F1 to F12 because SDL's codes jump between F12 and F13; one range across both
    // would give wrong names.
    if (code >= SDLK_F13 && code <= SDLK_F15) return Key(int(Key::F13) + (code - SDLK_F13));
    // SDL places keypad 0 after keypad 9, not before 1, so it cannot join this run and has its own
    // entry in the table.
    if (code >= SDLK_KP_1 && code <= SDLK_KP_9) return Key(int(Key::Keypad1) + (code - SDLK_KP_1));
    // Built once, on the first call that gets past the ranges. Several codes may share a name, as
    // both Return codes and both menu codes do, so the mapping cannot be reversed.
    static const std::unordered_map<SDL_Keycode, Key> others = {
        {SDLK_KP_0, Key::Keypad0},
        {SDLK_KP_PERIOD, Key::KeypadPeriod},
        {SDLK_KP_DIVIDE, Key::KeypadDivide},
        {SDLK_KP_MULTIPLY, Key::KeypadMultiply},
        {SDLK_KP_MINUS, Key::KeypadMinus},
        {SDLK_KP_PLUS, Key::KeypadPlus},
        {SDLK_KP_ENTER, Key::KeypadEnter},
        {SDLK_KP_EQUALS, Key::KeypadEquals},
        {SDLK_SPACE, Key::Space},
        {SDLK_RETURN, Key::Return},
        {SDLK_RETURN2, Key::Return},
        {SDLK_ESCAPE, Key::Escape},
        {SDLK_TAB, Key::Tab},
        {SDLK_BACKSPACE, Key::Backspace},
        {SDLK_DELETE, Key::Delete},
        {SDLK_INSERT, Key::Insert},
        {SDLK_HOME, Key::Home},
        {SDLK_END, Key::End},
        {SDLK_PAGEUP, Key::PageUp},
        {SDLK_PAGEDOWN, Key::PageDown},
        {SDLK_CLEAR, Key::Clear},
        {SDLK_UP, Key::UpArrow},
        {SDLK_DOWN, Key::DownArrow},
        {SDLK_LEFT, Key::LeftArrow},
        {SDLK_RIGHT, Key::RightArrow},
        {SDLK_MINUS, Key::Minus},
        {SDLK_EQUALS, Key::Equals},
        {SDLK_LEFTBRACKET, Key::LeftBracket},
        {SDLK_RIGHTBRACKET, Key::RightBracket},
        {SDLK_BACKSLASH, Key::Backslash},
        {SDLK_SEMICOLON, Key::Semicolon},
        {SDLK_QUOTE, Key::Quote},
        {SDLK_BACKQUOTE, Key::BackQuote},
        {SDLK_COMMA, Key::Comma},
        {SDLK_PERIOD, Key::Period},
        {SDLK_SLASH, Key::Slash},
        {SDLK_EXCLAIM, Key::Exclaim},
        {SDLK_QUOTEDBL, Key::DoubleQuote},
        {SDLK_HASH, Key::Hash},
        {SDLK_DOLLAR, Key::Dollar},
        {SDLK_PERCENT, Key::Percent},
        {SDLK_AMPERSAND, Key::Ampersand},
        {SDLK_LEFTPAREN, Key::LeftParen},
        {SDLK_RIGHTPAREN, Key::RightParen},
        {SDLK_ASTERISK, Key::Asterisk},
        {SDLK_PLUS, Key::Plus},
        {SDLK_COLON, Key::Colon},
        {SDLK_LESS, Key::Less},
        {SDLK_GREATER, Key::Greater},
        {SDLK_QUESTION, Key::Question},
        {SDLK_AT, Key::At},
        {SDLK_CARET, Key::Caret},
        {SDLK_UNDERSCORE, Key::Underscore},
        {SDLK_CAPSLOCK, Key::CapsLock},
        {SDLK_NUMLOCKCLEAR, Key::Numlock},
        {SDLK_SCROLLLOCK, Key::ScrollLock},
        {SDLK_LSHIFT, Key::LeftShift},
        {SDLK_RSHIFT, Key::RightShift},
        {SDLK_LCTRL, Key::LeftControl},
        {SDLK_RCTRL, Key::RightControl},
        {SDLK_LALT, Key::LeftAlt},
        {SDLK_RALT, Key::RightAlt},
        {SDLK_MODE, Key::AltGr},
        {SDLK_LGUI, Key::LeftWindows},
        {SDLK_RGUI, Key::RightWindows},
        {SDLK_APPLICATION, Key::Menu},
        {SDLK_MENU, Key::Menu},
        {SDLK_PRINTSCREEN, Key::Print},
        {SDLK_SYSREQ, Key::SysReq},
        {SDLK_PAUSE, Key::Pause},
        {SDLK_STOP, Key::Break},
        {SDLK_HELP, Key::Help},
    };
    // A code with no entry, such as F16, is not an error and gives Key::None.
    auto it = others.find(code);
    return it == others.end() ? Key::None : it->second;
}

}  // namespace quarrow
