/*
 * Reduces text to the limited ASCII form in one pass over its bytes.
 */
#include "net/WireText.h"

#include "net/BitStream.h"

namespace quarrow {

std::string ToWireText(std::string_view text, bool* truncated) {
    std::string out;
    out.reserve(text.size() < kMaxTextLength ? text.size() : kMaxTextLength);
    bool cut = false;
    for (unsigned char c : text) {
        if (c >= 0x80 && c < 0xC0) continue;  // continuation byte of a sequence already replaced
        // Tested after continuation bytes are skipped, so the tail of the last kept character does
        // not count as a cut.
        if (out.size() == std::size_t(kMaxTextLength)) {
            cut = true;
            break;
        }
        out.push_back(c < 0x80 ? char(c) : '?');
    }
    if (truncated) *truncated = cut;
    return out;
}

}  // namespace quarrow
