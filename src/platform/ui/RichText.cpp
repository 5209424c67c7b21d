/*
 * Splits tagged text into bold and regular runs. One pass collects characters and closes a run at
 * each tag, while a depth count decides the weight; stripping joins the parsed runs again.
 */
#include "platform/ui/RichText.h"

namespace quarrow::ui {

std::vector<TextRun> ParseRichText(std::string_view text) {
    std::vector<TextRun> runs;
    int depth = 0;
    std::string current;
    auto flush = [&](bool bold) {
        if (current.empty()) return;
        if (!runs.empty() && runs.back().bold == bold)
            runs.back().text += current;
        else
            runs.push_back({current, bold});
        current.clear();
    };
    std::size_t i = 0;
    while (i < text.size()) {
        const std::string_view rest = text.substr(i);
        if (rest.starts_with("<b>")) {
            // Flushed before the depth changes, so the text collected so far keeps the weight it
            // was written under.
            flush(depth > 0);
            ++depth;
            i += 3;
        } else if (rest.starts_with("</b>")) {
            flush(depth > 0);
            if (depth > 0) --depth;
            i += 4;
        } else {
            current.push_back(text[i]);
            ++i;
        }
    }
    flush(depth > 0);
    return runs;
}

std::string StripRichText(std::string_view text) {
    std::string out;
    for (const TextRun& run : ParseRichText(text)) out += run.text;
    return out;
}

}  // namespace quarrow::ui
