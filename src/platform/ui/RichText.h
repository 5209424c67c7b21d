#pragma once
// Rich text: "<b>...</b>" marks bold runs, which the interface draws with the bold font. No other
// tag is understood; anything else (including "<i>" or a lone "<") is shown as written. Tags may
// nest; a "</b>" with no open "<b>" is dropped, an unclosed "<b>" runs to the end.
#include <string>
#include <string_view>
#include <vector>

namespace quarrow::ui {

struct TextRun {
    std::string text;
    bool bold = false;
    bool operator==(const TextRun&) const = default;
};

// Adjacent runs of the same weight are merged; empty runs are left out.
std::vector<TextRun> ParseRichText(std::string_view text);
// The text without its tags (what a screen reader or a test would read).
std::string StripRichText(std::string_view text);

}  // namespace quarrow::ui
