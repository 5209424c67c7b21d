/*
 * Plays a client without a session behind it, so a test decides each packet the host gets. The
 * constructor only begins to connect; repeated calls of Pump do the rest: the connection is
 * answered with a hello, and the host's welcome sets peer, which makes admitted() true. The send
 * methods use the connection that Pump stored, so a test pumps before it sends.
 */
#include "net/RawPeer.h"

#include "netmodel/GameNetModel.h"

namespace quarrow::test {

RawPeer::RawPeer(Cluster& cluster) : transport_(cluster.NewTransport()) {
    transport_->Connect(cluster.address());
}

void RawPeer::Pump() {
    std::vector<TransportEvent> events;
    transport_->Poll(events);
    for (TransportEvent& ev : events) {
        switch (ev.type) {
            case TransportEvent::Type::Connected: {
                // Stored before the hello, because SendBytes sends to connection_.
                connection_ = ev.connection;
                MessageWriter w;
                w.Hello({});
                SendReliable(w);
                break;
            }
            case TransportEvent::Type::Disconnected:
            case TransportEvent::Type::ConnectFailed:
                disconnected = true;
                break;
            default:  // the relay's own events: not on this transport
                break;
            case TransportEvent::Type::Received: {
                // Only the reliable channel carries messages; state updates from the host are
                // dropped unread.
                if (ev.channel != Channel::Reliable) break;
                std::vector<Message> messages;
                std::string error;
                if (!ReadMessages(ev.data, GameNetModel(), messages, error)) break;
                for (Message& m : messages) {
                    if (auto* w = std::get_if<WelcomeMessage>(&m)) peer = w->peer;
                    if (auto* g = std::get_if<GoodbyeMessage>(&m)) goodbyes.push_back(g->reason);
                    // An ordinary destroy has no refusal text and is not recorded.
                    if (auto* d = std::get_if<DestroyMessage>(&m); d && !d->refusal.empty())
                        refusals.push_back(d->refusal);
                    if (auto* c = std::get_if<CreateMessage>(&m)) created.push_back(c->id);
                    if (auto* e = std::get_if<EventMessage>(&m))
                        this->events.push_back(e->event->ToString());
                }
                break;
            }
        }
    }
    transport_->Flush();
}

void RawPeer::SendReliable(MessageWriter& messages) {
    SendBytes(Channel::Reliable, messages.Take());
}

void RawPeer::SendBytes(Channel channel, const std::vector<std::uint8_t>& bytes) {
    transport_->Send(connection_, channel, bytes);
    transport_->Flush();
}

// The caller picks the entity and the sequence, so a test can update what this peer does not own
// or repeat an old number.
void RawPeer::SendUpdate(NetId id, const State& values, int property, std::uint16_t sequence) {
    BitWriter w;
    WriteStateHeader(w, {sequence, 0, 0, true});
    UpdateWriter u(w);
    const std::uint16_t p = std::uint16_t(property);
    u.Entity(id, values, std::span<const std::uint16_t>(&p, 1));
    u.Finish();
    SendBytes(Channel::Unreliable, w.Finish());
}

// The claimed sender is written as given and need not be this peer.
void RawPeer::SendEvent(NetEvent& event, PeerId claimedSender) {
    MessageWriter w;
    w.Event(claimedSender, event);
    SendReliable(w);
}

}  // namespace quarrow::test
