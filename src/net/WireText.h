#pragma once
// Texts on the wire are ASCII of at most kMaxTextLength characters. Every text a peer sends is
// passed through here first, so the sender's own copy shows exactly what the others receive.
#include <string>
#include <string_view>

namespace quarrow {

// Each non-ASCII character (a whole UTF-8 sequence) becomes '?'; the result is cut to the
// length limit. truncated, when given, tells whether anything was cut.
std::string ToWireText(std::string_view text, bool* truncated = nullptr);

}  // namespace quarrow
