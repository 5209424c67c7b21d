/*
 * Extends 16-bit packet sequences to 32 bits and rejects duplicates and stragglers with a 64-bit
 * history. The signed 16-bit difference from newest_ gives the direction, so after 65535 the
 * sequence 2 counts as 3 ahead. Peek repeats Record's arithmetic and must keep agreeing with it.
 */
#include "net/AckTracker.h"

namespace quarrow {

std::optional<std::uint32_t> ReceiveWindow::Peek(std::uint16_t sequence) const {
    if (!any_) return sequence + 0x10000u;
    const std::int16_t delta = std::int16_t(std::uint16_t(sequence - std::uint16_t(newest_)));
    const std::uint32_t ext = newest_ + std::uint32_t(std::int32_t(delta));
    if (delta > 0) return ext;
    const int back = -delta;
    if (back >= 64 || (history_ & (std::uint64_t(1) << back))) return std::nullopt;
    return ext;
}

std::optional<std::uint32_t> ReceiveWindow::Record(std::uint16_t sequence) {
    if (!any_) {
        any_ = true;
        newest_ = sequence + 0x10000u;  // room below for late arrivals
        history_ = 1;
        return newest_;
    }
    const std::int16_t delta = std::int16_t(std::uint16_t(sequence - std::uint16_t(newest_)));
    const std::uint32_t ext = newest_ + std::uint32_t(std::int32_t(delta));
    if (delta > 0) {
        // A shift by 64 or more is undefined in C++, so a jump that far empties the history
        // instead.
        history_ = delta >= 64 ? 0 : history_ << delta;
        history_ |= 1;
        newest_ = ext;
        return ext;
    }
    const int back = -delta;
    if (back >= 64) return std::nullopt;
    const std::uint64_t bit = std::uint64_t(1) << back;
    if (history_ & bit) return std::nullopt;
    history_ |= bit;
    return ext;
}

}  // namespace quarrow
