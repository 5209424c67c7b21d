#pragma once
// How many new identities each address may register per time window: a sliding window of the
// registrations it made. Safe to use from any thread.
#include <chrono>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>

namespace quarrow::leaderboard {

class RegistrationLimit {
public:
    using Clock = std::chrono::steady_clock;
    RegistrationLimit(int perWindow, std::chrono::seconds window)
        : perWindow_(perWindow), window_(window) {}

    // Takes one of the address's registrations, or false when its window is full. A
    // registration that then fails gives it back with Cancel.
    bool Reserve(const std::string& address, Clock::time_point now = Clock::now());
    void Cancel(const std::string& address);

private:
    void Forget(std::deque<Clock::time_point>& times, Clock::time_point now) const;
    const int perWindow_;
    const std::chrono::seconds window_;
    std::mutex mutex_;
    std::unordered_map<std::string, std::deque<Clock::time_point>> made_;
};

}  // namespace quarrow::leaderboard
