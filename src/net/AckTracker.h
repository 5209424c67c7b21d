#pragma once
// Acknowledgements of state packets. Each side numbers its packets with a 16-bit sequence and
// tells the other, in every packet, the newest sequence it received and which of the 32 before
// it arrived. Internally sequences are extended to 32 bits from the newest one seen.
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "net/NetTypes.h"

namespace quarrow {

// What we received from the other side.
class ReceiveWindow {
public:
    // Records an arrival: its 32-bit sequence, or nothing for a duplicate or one more than 64
    // packets older than the newest (too late to acknowledge).
    std::optional<std::uint32_t> Record(std::uint16_t sequence);
    // What Record would answer, without recording.
    std::optional<std::uint32_t> Peek(std::uint16_t sequence) const;
    std::uint16_t ack() const { return std::uint16_t(newest_); }
    // Bit i set: packet ack - 1 - i arrived.
    std::uint32_t ackBits() const { return std::uint32_t(history_ >> 1); }
    bool any() const { return any_; }

private:
    bool any_ = false;
    std::uint32_t newest_ = 0;
    std::uint64_t history_ = 0;  // bit i: newest - i arrived
};

// What we sent and what each packet carried, until it is acknowledged or counted lost.
class SentLog {
public:
    struct Item {
        NetId entity;
        std::uint32_t offset;  // first word in Record::bits
        std::uint16_t words;
    };
    struct Record {
        std::uint32_t sequence = 0;
        std::int64_t tick = 0;
        bool live = false;
        std::vector<Item> items;
        std::vector<std::uint64_t> bits;  // property masks of the items, back to back
    };

    explicit SentLog(std::size_t capacity = 1024) : ring_(capacity) {}

    // The next sequence to send (32-bit; the wire carries its low 16 bits). Starts at 1.
    std::uint32_t next() const { return next_; }
    // Opens the record of the packet with sequence next(); a record still live in that slot
    // (a thousand packets without an answer) is handed to lost first.
    template <typename Lost>
    Record& Begin(std::int64_t tick, Lost&& lost);
    // Drops the record just begun (the packet turned out empty and was not sent).
    void Cancel();
    // A sequence for a packet that carries no updates (acknowledgements only): not recorded.
    std::uint32_t TakeUnrecorded() { return next_++; }
    bool anyLive() const { return !live_.empty(); }

    // Applies an acknowledgement: acked(record) for packets it confirms, lost(record) for
    // packets it shows missing (lossAfter later packets, or older than lossTicks ticks).
    template <typename Acked, typename Lost>
    void OnAck(std::uint16_t ack, std::uint32_t ackBits, std::int64_t tick, int lossAfter,
               int lossTicks, Acked&& acked, Lost&& lost);

private:
    Record& Slot(std::uint32_t seq) { return ring_[seq % ring_.size()]; }
    std::vector<Record> ring_;
    std::deque<std::uint32_t> live_;  // sequences in flight, oldest first
    std::uint32_t next_ = 1;
};

template <typename Lost>
SentLog::Record& SentLog::Begin(std::int64_t tick, Lost&& lost) {
    Record& r = Slot(next_);
    if (r.live) {
        lost(r);
        r.live = false;
        std::erase(live_, r.sequence);
    }
    r.sequence = next_++;
    r.tick = tick;
    r.live = true;
    r.items.clear();
    r.bits.clear();
    live_.push_back(r.sequence);
    return r;
}

inline void SentLog::Cancel() {
    if (live_.empty()) return;
    Record& r = Slot(live_.back());
    r.live = false;
    live_.pop_back();
    --next_;
}

template <typename Acked, typename Lost>
void SentLog::OnAck(std::uint16_t ack, std::uint32_t ackBits, std::int64_t tick, int lossAfter,
                    int lossTicks, Acked&& acked, Lost&& lost) {
    if (ack == 0 && ackBits == 0) return;  // the other side has received nothing yet
    const std::uint32_t newest = next_ - 1;
    const std::uint32_t back = std::uint16_t(std::uint16_t(newest) - ack);
    if (back > newest) return;
    const std::uint32_t ackSeq = newest - back;
    std::deque<std::uint32_t> keep;
    for (std::uint32_t seq : live_) {
        Record& r = Slot(seq);
        if (seq > ackSeq) {
            keep.push_back(seq);
            continue;
        }
        const std::uint32_t d = ackSeq - seq;
        const bool got = d == 0 || (d <= 32 && ((ackBits >> (d - 1)) & 1));
        if (got) {
            acked(r);
            r.live = false;
        } else if (d > 32 || int(d) >= lossAfter || tick - r.tick >= lossTicks) {
            lost(r);
            r.live = false;
        } else {
            keep.push_back(seq);
        }
    }
    live_.swap(keep);
}

}  // namespace quarrow
