// State replication: changes are folded into a dirty mask per connection and entity, sent in
// budgeted updates on the unreliable channel, and made dirty again when the packet that carried
// them is lost (unless a later packet carried them again).
#include <bit>
#include <cmath>

#include "net/NetSessionLinks.h"
#include "platform/core/Log.h"

namespace quarrow {

namespace {
// Carries state changes from owners to the other peers. CollectChanges folds each entity's changes
// into a mask per link, and SendStates or SendReliableStates turns those masks into updates. Each
// property sent unreliably moves from dirty to in flight, and Acked or Lost later settles it by
// the sequence that last carried it. On arrival, OnStatePacket handles the acknowledgements first,
// then decodes the updates and passes them to ApplyUpdates, which checks ownership and age value
// by value. Changes must be collected before a send, or they wait for the next one.
void SetBit(std::vector<std::uint64_t>& v, int p) {
    v[std::size_t(p) / 64] |= std::uint64_t(1) << (p % 64);
}
// Property 70 lives in word 1, bit 6. The vector must already be long enough for p; AddLink sizes
// it from the schema.
void ClearBit(std::vector<std::uint64_t>& v, int p) {
    v[std::size_t(p) / 64] &= ~(std::uint64_t(1) << (p % 64));
}

// Calls fn with each set bit's index, lowest first; bits &= bits - 1 clears the lowest one. If
// words[1] is binary 101, fn gets 64 and then 66.
template <typename Fn>
void ForEachBit(const std::uint64_t* words, std::size_t n, Fn&& fn) {
    for (std::size_t w = 0; w < n; ++w)
        for (std::uint64_t bits = words[w]; bits; bits &= bits - 1)
            fn(int(w * 64) + std::countr_zero(bits));
}

}  // namespace

void NetSession::AddLink(PeerLink& link, NetEntity& e, bool fresh) {
    EntityLink el;
    el.entity = &e;
    el.fresh = fresh;
    el.reliable = model_.SendsReliably(e.state().type());
    // Rounds up to whole words: 64 properties need 1 word, 65 need 2.
    const std::size_t words = (std::size_t(e.state().schema().propertyCount()) + 63) / 64;
    // Starts clean although nothing has been sent, because the pending creation will carry the
    // whole state.
    el.dirty.assign(words, 0);
    el.inFlight.assign(words, 0);
    el.lastSent.assign(std::size_t(e.state().schema().propertyCount()), 0);
    link.entities[e.id()] = std::move(el);
    ++link.pendingCreations;
}

// An entity has a single change mask, but each link loses and acknowledges packets on its own, so
// the mask is copied into every link before it is cleared. Changes add up by OR: a property that
// changes twice before a send is sent once, with its latest value.
void NetSession::CollectChanges() {
    for (auto& [id, e] : entities_) {
        State& s = e->state();
        if (!StateAccess::AnyChanged(s)) continue;
        const std::vector<std::uint64_t>& changed = StateAccess::Changed(s);
        for (auto& [cid, link] : links_) {
            auto it = link->entities.find(id);
            if (it == link->entities.end()) continue;
            for (std::size_t w = 0; w < changed.size(); ++w) it->second.dirty[w] |= changed[w];
        }
        StateAccess::ClearChanged(s);
    }
}

void NetSession::FlushCreations(PeerLink& link) {
    if (link.pendingCreations == 0) return;
    for (auto& [id, el] : link.entities) {
        if (el.created) continue;
        // The creation carries the whole current state: nothing is left to send by update.
        link.outbox.Create(*el.entity, el.fresh);
        el.created = true;
        std::fill(el.dirty.begin(), el.dirty.end(), 0);
        std::fill(el.inFlight.begin(), el.inFlight.end(), 0);
        if (link.outbox.byteCount() > config_.maxReliablePacketBytes / 2) FlushOutbox(link);
    }
    link.pendingCreations = 0;
}

void NetSession::SendStates(PeerLink& link) {
    // Round robin from where the last round stopped, so no entity waits behind the others. An
    // entity with more changes than one update holds gets further updates in later packets of
    // the same round, while the round's packet allowance lasts.
    std::vector<std::pair<NetId, EntityLink*>> order;
    std::size_t next = 0;
    bool progress = true;
    // Lists the created entities that have changes, starting just after the cursor and wrapping
    // round: with ids A to D and the cursor at B, the order is C, D, A, B. Returns false when
    // nothing is dirty or when the previous pass wrote nothing, which stops the loop from spinning
    // on changes that cannot be chosen.
    const auto refill = [&] {
        order.clear();
        next = 0;
        if (!progress) return false;  // the last pass sent nothing: nothing more will fit
        progress = false;
        auto start = link.entities.upper_bound(link.cursor);
        for (auto it = start; it != link.entities.end(); ++it)
            if (it->second.created && it->second.anyDirty())
                order.emplace_back(it->first, &it->second);
        for (auto it = link.entities.begin(); it != start; ++it)
            if (it->second.created && it->second.anyDirty())
                order.emplace_back(it->first, &it->second);
        return !order.empty();
    };

    const std::size_t maxBits = config_.maxStatePacketBytes * 8;
    const auto lost = [&](const SentLog::Record& r) { Lost(link, r); };
    int packets = 0;
    bool more = refill();
    while (more && packets < config_.maxStatePacketsPerSend) {
        SentLog::Record& rec = link.sent.Begin(Frame(), lost);
        BitWriter w;
        WriteStateHeader(
            w, {std::uint16_t(rec.sequence), link.received.ack(), link.received.ackBits(), true});
        UpdateWriter updates(w);
        int written = 0;
        std::uint64_t updateBits = 0;
        while (more) {
            if (next == order.size()) {
                more = refill();
                continue;
            }
            const auto [id, el] = order[next];
            const State& s = el->entity->state();
            ChooseUpdate(s, el->dirty, chosen_);
            if (chosen_.empty()) {
                ++next;
                continue;
            }
            const int cost = updates.Cost(id, s, chosen_);
            // The extra bit leaves room for the end mark. With a budget of 800 bits and 600
            // written, an update of 199 fits and one of 200 waits for the next packet. The first
            // update goes in whatever its size, since otherwise a large one would never be sent.
            // On the break next stays put, so the same entity opens the next packet.
            if (written > 0 && w.bitCount() + std::size_t(cost) + 1 > maxBits) break;
            updates.Entity(id, s, chosen_);
            updateBits += std::uint64_t(cost);
            for (std::uint16_t p : chosen_)
                stats_.stateFormatBits +=
                    std::uint64_t(s.schema().indexBits() + StateAccess::DataBits(s, p));
            // Each item notes where its mask begins in the record's shared word list: after an
            // entity with a two-word mask at offset 0, the next begins at 2. The mask pointer is
            // taken only after the resize, which may move the words.
            rec.items.push_back(
                {id, std::uint32_t(rec.bits.size()), std::uint16_t(el->dirty.size())});
            rec.bits.resize(rec.bits.size() + el->dirty.size(), 0);
            std::uint64_t* mask = rec.bits.data() + rec.items.back().offset;
            for (std::uint16_t p : chosen_) {
                mask[p / 64] |= std::uint64_t(1) << (p % 64);
                ClearBit(el->dirty, p);
                SetBit(el->inFlight, p);
                // The newest carrier decides the property's fate; Acked and Lost ignore older
                // packets that held it.
                el->lastSent[p] = rec.sequence;
            }
            link.cursor = id;
            progress = true;
            ++written;
            ++next;
        }
        if (written == 0) {
            link.sent.Cancel();
            break;
        }
        updates.Finish();
        const std::size_t bits = w.bitCount();
        transport_->Send(link.info.id, Channel::Unreliable, w.Finish());
        ++stats_.statePacketsSent;
        stats_.stateBitsSent += bits;
        stats_.stateUpdateBits += updateBits;
        ++packets;
    }
    // An acknowledgement is asked for only while something is in flight. A peer that merely
    // answers does not ask, so two idle peers fall silent instead of answering each other forever.
    if (packets == 0 && (link.sent.anyLive() || link.owesAck)) {
        // Nothing new: still answer what we received, and ask about what is in flight.
        BitWriter w;
        WriteStateHeader(w, {std::uint16_t(link.sent.TakeUnrecorded()), link.received.ack(),
                             link.received.ackBits(), link.sent.anyLive()});
        w.Write(0, 1);
        const std::size_t bits = w.bitCount();
        transport_->Send(link.info.id, Channel::Unreliable, w.Finish());
        ++stats_.statePacketsSent;
        stats_.stateBitsSent += bits;
        ++packets;
    }
    if (packets > 0) link.owesAck = false;
}

// Keeps no in-flight marks, since the reliable channel does the resending. SendStates takes any
// created entity with dirty bits, so this has to run first for these changes to stay in the
// reliable stream.
void NetSession::SendReliableStates(PeerLink& link) {
    for (auto& [id, el] : link.entities) {
        if (!el.reliable || !el.created) continue;
        const State& s = el.entity->state();
        // Every change goes now, in as many budgeted updates as it takes, in property order.
        while (el.anyDirty()) {
            ChooseUpdate(s, el.dirty, chosen_);
            // Bits that yield no update would otherwise keep this loop running forever.
            if (chosen_.empty()) break;
            Outbox(link).Update(id, s, chosen_);
            for (std::uint16_t p : chosen_) ClearBit(el.dirty, p);
        }
    }
}

void NetSession::OnUpdateMessage(PeerLink& link, const UpdateMessage& m) {
    NetEntity* e = FindEntity(m.id);
    if (!e) return;  // gone here already
    if (e->state().type().number() != m.stateNumber) {
        ++stats_.protocolErrors;
        Log::Warningf("Ignored an update of {} from peer {}: wrong state type", e->Describe(),
                      link.info.peer);
        return;
    }
    if (IsServer() ? e->owner() != link.info.peer : e->isOwner()) {
        ++stats_.refusedUpdates;
        Log::Warningf("Refused an update of {} from peer {}: it does not own it", e->Describe(),
                      link.info.peer);
        return;
    }
    State& s = e->state();
    for (const SnapshotValue& v : m.values) {
        if (!StateAccess::Finite(s.schema().property(v.property), v.value)) {
            ++stats_.refusedValues;
            continue;
        }
        StateAccess::ApplyRemote(s, v.property, v.value);
        // Tested after each value, because the state and the entity may be gone once a callback
        // has run.
        if (FindEntity(m.id) != e) return;  // a callback ended the entity
    }
}

void NetSession::Acked(PeerLink& link, const SentLog::Record& r) {
    for (const SentLog::Item& item : r.items) {
        auto it = link.entities.find(item.entity);
        if (it == link.entities.end()) continue;
        EntityLink& el = it->second;
        ForEachBit(r.bits.data() + item.offset, item.words, [&](int p) {
            // If packets 10 and 12 both carried a property, acknowledging 10 settles nothing,
            // because the peer may still lack the newer value; only 12 clears it.
            if (el.lastSent[std::size_t(p)] == r.sequence) ClearBit(el.inFlight, p);
        });
    }
}

void NetSession::Lost(PeerLink& link, const SentLog::Record& r) {
    for (const SentLog::Item& item : r.items) {
        auto it = link.entities.find(item.entity);
        if (it == link.entities.end()) continue;
        EntityLink& el = it->second;
        // Only what no later packet carried again needs sending again.
        ForEachBit(r.bits.data() + item.offset, item.words, [&](int p) {
            // With the same packets 10 and 12, losing 10 needs no resend, while losing 12 makes
            // the property dirty again. The resend carries the value current at that time, not the
            // lost one.
            if (el.lastSent[std::size_t(p)] != r.sequence) return;
            ClearBit(el.inFlight, p);
            SetBit(el.dirty, p);
        });
    }
}

void NetSession::OnStatePacket(PeerLink& link, const std::vector<std::uint8_t>& data) {
    // SendStates may let a packet's first update run past the budget, so the limit here is looser
    // than the sender's.
    if (data.size() > config_.maxStatePacketBytes + 256) {
        CountMalformed(link, "state packet too large");
        return;
    }
    BitReader r(data);
    StatePacketHeader h;
    if (!ReadStateHeader(r, h)) {
        CountMalformed(link, r.error());
        return;
    }
    // Done before the duplicate test, so a packet whose updates come too late still delivers its
    // acknowledgements.
    link.sent.OnAck(
        h.ack, h.ackBits, Frame(), config_.lossAfterPackets, config_.lossAfterTicks,
        [&](const SentLog::Record& rec) { Acked(link, rec); },
        [&](const SentLog::Record& rec) { Lost(link, rec); });
    // Peek only looks: the packet is recorded as received further down, once it has been read
    // completely. Recording it here would acknowledge updates that were never applied, and the
    // sender would not repeat them.
    const std::optional<std::uint32_t> sequence = link.received.Peek(h.sequence);
    if (!sequence) return;  // a duplicate, or too late to matter
    updates_.clear();
    values_.clear();
    const UpdatesResult result = ReadUpdates(
        r, [this](NetId id) { return KnownSchema(id); }, updates_, values_);
    if (result == UpdatesResult::Complete && !r.AtEnd()) r.Fail("bits after the updates");
    if (result == UpdatesResult::Malformed || !r.ok()) {
        CountMalformed(link, r.error());
        return;
    }
    // A packet naming an entity whose creation has not arrived yet is not acknowledged, so its
    // updates come again; what it held before that entity is applied already.
    if (result == UpdatesResult::Complete) {
        link.received.Record(h.sequence);
        if (h.wantsAck) link.owesAck = true;
    }
    ApplyUpdates(link, *sequence);
}

void NetSession::ApplyUpdates(PeerLink& link, std::uint32_t sequence) {
    for (const DecodedUpdate& u : updates_) {
        NetEntity* e = FindEntity(u.id);
        if (!e) continue;  // destroyed here already
        const bool fromOwner = IsServer() ? e->owner() == link.info.peer : !e->isOwner();
        if (!fromOwner) {
            ++stats_.refusedUpdates;
            // Logs the first refusal on a link only; the counter still takes each one.
            if (!std::exchange(link.loggedRefusedUpdate, true))
                Log::Warningf("Refused state updates of {} from peer {}: it does not own it",
                              e->Describe(), link.info.peer);
            continue;
        }
        State& s = e->state();
        for (std::uint32_t i = u.first; i < u.first + u.count; ++i) {
            const DecodedValue& v = values_[i];
            if (!StateAccess::Finite(s.schema().property(v.property), v.value)) {
                ++stats_.refusedValues;
                continue;
            }
            std::uint32_t& applied = e->appliedSequence_[v.property];
            // Age is kept per property because packets may overtake each other. If packet 12 set
            // property 4 and packet 11 arrives afterwards, its value for 4 is skipped, but its
            // value for a property last set by packet 9 still applies.
            if (applied != 0 && sequence <= applied) continue;  // older than what it holds
            applied = sequence;
            StateAccess::ApplyRemote(s, v.property, v.value);
            // Must come before the next value, since s and applied refer into an entity that may
            // be gone. Updates for other entities go on.
            if (FindEntity(u.id) != e) break;  // a callback ended the entity
        }
    }
}

void NetSession::DriveRemoteTransforms() {
    const double now = engine_.time().time;
    // Skips entities this peer owns, whose transforms are driven locally. The others all use the
    // one time read above, so they move in step.
    for (auto& [id, e] : entities_)
        if (!e->isOwner()) StateAccess::DriveBoundTransforms(e->state(), now);
}

}  // namespace quarrow
