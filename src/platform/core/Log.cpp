/*
 * Hands each line to the live captures and then, subject to a switch and a minimum level, to
 * stderr. Captures join one shared list when built and leave it when destroyed, so Write copies
 * the line into them before the print settings are looked at.
 */
#include "platform/core/Log.h"

#include <algorithm>
#include <cstdio>

namespace quarrow {
namespace {
// Built on first use, so a line logged during static initialisation still finds a ready list.
std::vector<LogCapture*>& Captures() {
    static std::vector<LogCapture*> captures;
    return captures;
}
LogLevel g_printLevel = LogLevel::Info;
bool g_printEnabled = true;

const char* Prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Warning: return "warning: ";
        case LogLevel::Error: return "error: ";
        default: return "";
    }
}
}  // namespace

void Log::Write(LogLevel level, std::string_view line) {
    for (LogCapture* c : Captures()) c->lines_.emplace_back(line);
    if (g_printEnabled && level >= g_printLevel) {
        // A string_view need not end in a null, so its length goes in as the precision.
        std::fprintf(stderr, "%s%.*s\n", Prefix(level), int(line.size()), line.data());
    }
}

void Log::SetPrintLevel(LogLevel level) { g_printLevel = level; }
void Log::SetPrintEnabled(bool enabled) { g_printEnabled = enabled; }

LogCapture::LogCapture() { Captures().push_back(this); }
LogCapture::~LogCapture() { std::erase(Captures(), this); }

bool LogCapture::Contains(std::string_view exact) const { return Count(exact) > 0; }

bool LogCapture::ContainsSubstring(std::string_view part) const {
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

int LogCapture::Count(std::string_view exact) const {
    return int(std::count(lines_.begin(), lines_.end(), exact));
}

}  // namespace quarrow
