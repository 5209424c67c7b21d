/*
 * Collects finished scopes in one mutex-guarded sink and writes them to the open file as JSON
 * events. Start opens the file and the JSON array, Record adds events and flushes full batches,
 * and Stop writes the rest and closes the array. The atomic flag lets scopes skip the work
 * cheaply, while the file pointer, read under the lock, decides whether an event is kept.
 */
#include "platform/core/Trace.h"

#include <fmt/format.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace quarrow::trace {
namespace detail {
std::atomic<bool> on{false};
}  // namespace detail

namespace {

struct Event {
    const char* name;
    std::int64_t startNs, endNs;
    std::uint32_t thread;
};

// The open trace: events gather in memory and go to the file a batch at a time.
struct Sink {
    std::mutex mutex;
    std::FILE* file = nullptr;
    std::vector<Event> pending;
    std::int64_t originNs = 0;
    bool first = true;
    bool exitHooked = false;

    // The caller holds the mutex and has checked that file is open.
    void Flush() {
        for (const Event& e : pending) {
            // Nanoseconds become microseconds, the unit of the trace format: 2500 ns is written as
            // 2.500.
            const double ts = double(e.startNs - originNs) / 1000.0;
            const double dur = double(e.endNs - e.startNs) / 1000.0;
            fmt::print(file,
                       "{}\n{{\"name\":\"{}\",\"ph\":\"X\",\"ts\":{:.3f},\"dur\":{:.3f},"
                       "\"pid\":1,\"tid\":{}}}",
                       first ? "" : ",", e.name, ts, dur, e.thread);
            first = false;
        }
        pending.clear();
    }
};

Sink& TheSink() {
    static Sink* sink = new Sink();  // never destroyed: scopes may close during exit
    return *sink;
}

std::uint32_t ThreadNumber() {
    static std::atomic<std::uint32_t> next{1};
    // A thread takes its number at its first recorded event and keeps it.
    thread_local const std::uint32_t mine = next++;
    return mine;
}

constexpr std::size_t kBatch = 1 << 14;

}  // namespace

void detail::Record(const char* name, std::int64_t startNs, std::int64_t endNs) {
    Sink& s = TheSink();
    std::lock_guard lock(s.mutex);
    // A scope that began while tracing was on can end after Stop has closed the file; its event is
    // dropped.
    if (!s.file) return;
    s.pending.push_back({name, startNs, endNs, ThreadNumber()});
    if (s.pending.size() >= kBatch) s.Flush();
}

bool Start(const std::filesystem::path& file, std::string* error) {
    // Ends a trace still open. It must come before the lock, since Stop takes the same
    // non-recursive mutex.
    Stop();
    Sink& s = TheSink();
    std::lock_guard lock(s.mutex);
    s.file = std::fopen(file.string().c_str(), "w");
    if (!s.file) {
        if (error) *error = fmt::format("cannot write the trace file {}", file.string());
        return false;
    }
    std::fputs("{\"displayTimeUnit\":\"ms\",\"traceEvents\":[", s.file);
    s.first = true;
    s.originNs = detail::NowNs();
    s.pending.reserve(kBatch);
    // Hooked once per process however often Start runs; Stop does nothing when no file is open.
    if (!s.exitHooked) std::atexit(Stop);
    s.exitHooked = true;
    detail::on = true;
    return true;
}

void Stop() {
    Sink& s = TheSink();
    detail::on = false;
    std::lock_guard lock(s.mutex);
    if (!s.file) return;
    s.Flush();
    std::fputs("\n]}\n", s.file);
    std::fclose(s.file);
    s.file = nullptr;
}

}  // namespace quarrow::trace
