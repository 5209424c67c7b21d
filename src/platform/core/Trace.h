#pragma once
// Where a frame and a tick go: named scopes written as Chrome trace JSON ("X" events), to open in
// chrome://tracing or Perfetto. Off unless started; a scope that finds tracing off costs one
// load and a branch.
//   QUARROW_TRACE("physics");   // times the rest of the enclosing block
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>

namespace quarrow::trace {

namespace detail {
extern std::atomic<bool> on;
void Record(const char* name, std::int64_t startNs, std::int64_t endNs);
inline std::int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
}  // namespace detail

// Opens FILE and starts recording; false with the reason when it cannot be written. Events are
// written out in batches as they come and the file is closed by Stop (or at exit).
bool Start(const std::filesystem::path& file, std::string* error);
// Writes what is left and closes the file (a valid JSON document). Nothing when not started.
void Stop();
inline bool Enabled() {
    return detail::on.load(std::memory_order_relaxed);
}

// Times its own lifetime under a name that must outlive the trace (a string literal).
class Scope {
public:
    explicit Scope(const char* name) : name_(Enabled() ? name : nullptr) {
        if (name_) start_ = detail::NowNs();
    }
    ~Scope() {
        if (name_) detail::Record(name_, start_, detail::NowNs());
    }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

private:
    const char* name_;
    std::int64_t start_ = 0;
};

}  // namespace quarrow::trace

#define QUARROW_TRACE_CAT2(a, b) a##b
#define QUARROW_TRACE_CAT(a, b) QUARROW_TRACE_CAT2(a, b)
#define QUARROW_TRACE(name) \
    ::quarrow::trace::Scope QUARROW_TRACE_CAT(quarrowTraceScope, __LINE__)(name)
