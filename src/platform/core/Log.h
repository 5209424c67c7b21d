#pragma once
// Plain text log lines. Many behaviours are checked by the exact line they log, so tests capture
// lines through LogCapture; everything also goes to stderr with a level prefix.
#include <fmt/format.h>

#include <string>
#include <string_view>
#include <vector>

namespace quarrow {

enum class LogLevel { Info, Warning, Error };

namespace Log {
void Write(LogLevel level, std::string_view line);
inline void Info(std::string_view line) { Write(LogLevel::Info, line); }
inline void Warning(std::string_view line) { Write(LogLevel::Warning, line); }
inline void Error(std::string_view line) { Write(LogLevel::Error, line); }

template <typename... Args>
void Infof(fmt::format_string<Args...> f, Args&&... args) {
    Info(fmt::format(f, std::forward<Args>(args)...));
}
template <typename... Args>
void Warningf(fmt::format_string<Args...> f, Args&&... args) {
    Warning(fmt::format(f, std::forward<Args>(args)...));
}
template <typename... Args>
void Errorf(fmt::format_string<Args...> f, Args&&... args) {
    Error(fmt::format(f, std::forward<Args>(args)...));
}

// Lines below this level are not printed to stderr (they are still captured).
void SetPrintLevel(LogLevel level);
// Off in tests that would flood the output.
void SetPrintEnabled(bool enabled);
}  // namespace Log

// Collects every line logged while it lives (nesting is allowed; each capture sees every line).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& lines() const { return lines_; }
    bool Contains(std::string_view exact) const;
    bool ContainsSubstring(std::string_view part) const;
    int Count(std::string_view exact) const;
    void Clear() { lines_.clear(); }

private:
    friend void Log::Write(LogLevel, std::string_view);
    std::vector<std::string> lines_;
};

}  // namespace quarrow
