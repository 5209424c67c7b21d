#pragma once
// The program's version text (the project version, "0.1.0"), as the menu shows it and replays
// and the HTTP client's user agent carry it.
#include <string_view>

namespace quarrow {

constexpr std::string_view ProgramVersion() {
    return QUARROW_VERSION;
}

}  // namespace quarrow
