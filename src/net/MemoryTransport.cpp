/*
 * Connects transports inside one process by placing timed events straight into each other's
 * inboxes. Connect finds the listener through the shared MemoryNetwork and gives both sides a link
 * that names the other transport and its id for the connection. Send, Disconnect and Drop follow
 * that link, and an event becomes visible when the receiver's Poll reaches its time. Links and the
 * listener table hold raw pointers, so a transport has to remove itself from both before it goes
 * away, which Drop does.
 */
#include "net/MemoryTransport.h"

#include <algorithm>

namespace quarrow {

class MemoryTransport final : public Transport {
public:
    explicit MemoryTransport(std::shared_ptr<MemoryNetwork> net) : net_(std::move(net)) {}
    ~MemoryTransport() override { Drop(DisconnectCode::Unknown); }

    bool Listen(std::string_view address) override {
        if (net_->listeners_.contains(address)) return false;
        listenAddress_ = std::string(address);
        net_->listeners_.emplace(listenAddress_, this);
        return true;
    }

    // Returns true even when nobody listens at the address, or only this transport does: the
    // failure arrives as a ConnectFailed event at the next Poll, as it would on a real network.
    bool Connect(std::string_view address) override {
        auto it = net_->listeners_.find(address);
        if (it == net_->listeners_.end() || it->second == this) {
            TransportEvent ev{TransportEvent::Type::ConnectFailed};
            Enqueue(0, false, kNoConnection, std::move(ev));
            return true;
        }
        MemoryTransport* host = it->second;
        // Each side has its own id for the same connection. Both come from the network's one
        // counter, so the two never coincide.
        const ConnectionId mine = net_->nextConnection_++;
        const ConnectionId theirs = net_->nextConnection_++;
        links_[mine] = {host, theirs, std::string(address)};
        host->links_[theirs] = {this, mine, "memory-client-" + std::to_string(mine)};
        const int delay = net_->conditions.minDelay;
        host->Enqueue(delay, true, theirs, {TransportEvent::Type::Connected, theirs});
        // The client waits twice the delay, as for a request and its answer: with minDelay 1 the
        // host is told after one poll has gone by and the client after two.
        Enqueue(delay * 2, true, mine, {TransportEvent::Type::Connected, mine});
        return true;
    }

    void Send(ConnectionId to, Channel channel, std::span<const std::uint8_t> data) override {
        auto it = links_.find(to);
        // A null remote means that the other side has dropped the link, and the data vanishes.
        if (it == links_.end() || !it->second.remote) return;
        const LinkConditions& c = net_->conditions;
        TransportEvent ev{TransportEvent::Type::Received, it->second.remoteId, channel,
                          std::vector<std::uint8_t>(data.begin(), data.end())};
        if (channel == Channel::Reliable) {
            it->second.remote->Enqueue(c.minDelay, true, it->second.remoteId, std::move(ev));
            return;
        }
        ++net_->unreliableSent;
        // A forced loss is tested first and then draws no random number.
        if (net_->dropNextUnreliable > 0 || net_->NextUnit() < c.loss) {
            if (net_->dropNextUnreliable > 0) --net_->dropNextUnreliable;
            ++net_->unreliableLost;
            return;
        }
        const int spread = std::max(0, c.maxDelay - c.minDelay);
        // With delays 1 to 4 the spread is 3, and a draw of 0.5 gives 1 + int(1.999998) = 2. The
        // factor just below 1 keeps the result from exceeding maxDelay.
        const int delay = c.minDelay + int(net_->NextUnit() * (spread + 1) * 0.999999);
        it->second.remote->Enqueue(delay, false, it->second.remoteId, std::move(ev));
    }

    void Disconnect(ConnectionId connection, DisconnectCode code) override {
        auto it = links_.find(connection);
        if (it == links_.end()) return;
        if (MemoryTransport* r = it->second.remote) {
            // Must come before Forget: Enqueue looks up the receiver's link to place this notice
            // behind reliable data already on its way. The side that calls gets no event of its
            // own.
            r->Enqueue(net_->conditions.minDelay, true, it->second.remoteId,
                       {TransportEvent::Type::Disconnected,
                        it->second.remoteId,
                        Channel::Reliable,
                        {},
                        code});
            r->Forget(it->second.remoteId);
        }
        links_.erase(it);
    }

    void Close(DisconnectCode code) override { Drop(code); }

    void Poll(std::vector<TransportEvent>& out) override {
        ++polls_;
        // Stable: equal times keep their sending order (reliable data never overtakes).
        std::stable_sort(inbox_.begin(), inbox_.end(),
                         [](const Item& a, const Item& b) { return a.readyAt < b.readyAt; });
        // After the sort the events that are due form a prefix of the inbox.
        std::size_t n = 0;
        while (n < inbox_.size() && inbox_[n].readyAt <= polls_) ++n;
        for (std::size_t i = 0; i < n; ++i) out.push_back(std::move(inbox_[i].event));
        inbox_.erase(inbox_.begin(), inbox_.begin() + std::ptrdiff_t(n));
    }

    void Flush() override {}

    std::string Address(ConnectionId connection) const override {
        auto it = links_.find(connection);
        return it == links_.end() ? std::string() : it->second.address;
    }

private:
    struct Link {
        MemoryTransport* remote = nullptr;  // null once the other side is gone
        ConnectionId remoteId = kNoConnection;
        std::string address;
        std::uint64_t lastReliable = 0;  // arrival of the last reliable item on this link
    };
    struct Item {
        std::uint64_t readyAt;
        TransportEvent event;
    };

    // Runs on the receiving transport, so the time is counted in its polls: after 10 polls a delay
    // of 0 is due at 11 and a delay of 3 at 14. Reliable items are never due before the previous
    // one on their link. If minDelay falls from 5 to 0 between two sends, the first is due at 16
    // and the second is raised from 11 to 16.
    void Enqueue(int delay, bool reliable, ConnectionId link, TransportEvent ev) {
        std::uint64_t at = polls_ + 1 + std::uint64_t(std::max(0, delay));
        if (reliable) {
            auto it = links_.find(link);
            if (it != links_.end()) {
                at = std::max(at, it->second.lastReliable);
                it->second.lastReliable = at;
            }
        }
        inbox_.push_back({at, std::move(ev)});
    }

    void Forget(ConnectionId connection) { links_.erase(connection); }

    // Tells each remote side and clears its pointer to this transport, but leaves its link in
    // place, so that sends there are ignored and Address still answers. A second call finds
    // nothing left to do, so Close may be followed by the destructor.
    void Drop(DisconnectCode code) {
        for (auto& [id, link] : links_) {
            if (!link.remote) continue;
            link.remote->Enqueue(
                net_->conditions.minDelay, true, link.remoteId,
                {TransportEvent::Type::Disconnected, link.remoteId, Channel::Reliable, {}, code});
            if (auto r = link.remote->links_.find(link.remoteId); r != link.remote->links_.end())
                r->second.remote = nullptr;
        }
        links_.clear();
        if (!listenAddress_.empty()) {
            net_->listeners_.erase(listenAddress_);
            listenAddress_.clear();
        }
    }

    // Shared ownership keeps the network alive until the last transport is gone, as Drop still
    // uses it in the destructor.
    std::shared_ptr<MemoryNetwork> net_;
    std::string listenAddress_;
    std::map<ConnectionId, Link> links_;
    std::vector<Item> inbox_;
    std::uint64_t polls_ = 0;
};

std::shared_ptr<MemoryNetwork> MemoryNetwork::Create(std::uint64_t seed) {
    // The private constructor rules out make_shared, and CreateTransport needs a shared owner for
    // shared_from_this.
    return std::shared_ptr<MemoryNetwork>(new MemoryNetwork(seed));
}

std::unique_ptr<Transport> MemoryNetwork::CreateTransport() {
    return std::make_unique<MemoryTransport>(shared_from_this());
}

double MemoryNetwork::NextUnit() {
    // splitmix64: our own generator, so tests do not disturb the game's random sequence.
    std::uint64_t z = (rng_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // The top 53 bits divided by 2^53 fill a double's precision and give a value in [0, 1).
    return double(z >> 11) * (1.0 / 9007199254740992.0);
}

}  // namespace quarrow
