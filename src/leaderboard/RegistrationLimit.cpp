/*
 * Keeps a queue of registration times per address. Reserve drops the times that have left the
 * window and adds a new one while fewer than perWindow_ remain; Cancel takes the newest back. One
 * mutex guards the whole table, pruning included.
 */
#include "leaderboard/RegistrationLimit.h"

namespace quarrow::leaderboard {

namespace {
// Past this many addresses, those whose windows are empty are dropped, so the table stays small.
constexpr std::size_t kPruneAt = 4096;
}  // namespace

// A time exactly window_ old is already dropped: with a window of 3600 seconds, a registration
// made at second 0 no longer counts at second 3600.
void RegistrationLimit::Forget(std::deque<Clock::time_point>& times, Clock::time_point now) const {
    while (!times.empty() && now - times.front() >= window_) times.pop_front();
}

bool RegistrationLimit::Reserve(const std::string& address, Clock::time_point now) {
    std::lock_guard lock(mutex_);
    if (made_.size() > kPruneAt) {
        for (auto it = made_.begin(); it != made_.end();) {
            Forget(it->second, now);
            it = it->second.empty() ? made_.erase(it) : std::next(it);
        }
    }
    auto& times = made_[address];
    Forget(times, now);
    if (int(times.size()) >= perWindow_) return false;
    times.push_back(now);
    return true;
}

void RegistrationLimit::Cancel(const std::string& address) {
    std::lock_guard lock(mutex_);
    auto it = made_.find(address);
    if (it != made_.end() && !it->second.empty()) it->second.pop_back();
}

}  // namespace quarrow::leaderboard
