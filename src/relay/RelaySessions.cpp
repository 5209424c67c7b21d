// The relay's sessions: publishing, the list, joining, kicking, and forwarding data between a
// session's host and its players.
#include <algorithm>

#include "relay/RelayState.h"

namespace quarrow {

// Counts the host and the members who are not spectators: a host with two members, one of them
// watching, makes 2. Every member id must still be in peers, since at() throws otherwise, so a
// leaving peer is taken out of its session before its entry is erased.
int RelaySession::players(const std::unordered_map<std::uint32_t, RelayPeer>& peers) const {
    int n = 1;  // the host
    for (std::uint32_t m : members) n += peers.at(m).spectator ? 0 : 1;
    return n;
}

// Watchers are counted apart because they fill maxSpectatorsPerSession and not the session's
// player seats.
int RelaySession::spectators(const std::unordered_map<std::uint32_t, RelayPeer>& peers) const {
    int n = 0;
    for (std::uint32_t m : members) n += peers.at(m).spectator ? 1 : 0;
    return n;
}

// The reader stands just past the kind byte. Each handler reads its fields first and acts only
// once done() holds, so a truncated or overlong packet changes nothing.
void Relay::Impl::OnControl(RelayPeer& peer, RelayKind kind, RelayReader& r) {
    switch (kind) {
        case RelayKind::Publish:
            return OnPublish(peer, r);
        case RelayKind::InGame:
            return OnInGame(peer, r);
        case RelayKind::Subscribe:
            // Someone hosting or playing gets no list; OnPublish and OnJoin end a subscription for
            // the same reason.
            if (!r.done() || peer.hosts || peer.memberOf)
                return Malformed(peer, "a list request from a peer in a session");
            return OnSubscribe(peer);
        case RelayKind::Join:
            return OnJoin(peer, r);
        case RelayKind::Kick:
            return OnKick(peer, r);
        default:
            return Malformed(peer, "an unknown or unexpected kind of packet");
    }
}

// ---------------------------------------------------------------- publishing

std::string Relay::Impl::PublishRefusal(const RelayPeer& peer, int maxPlayers) const {
    if (maxPlayers < 1 || maxPlayers > limits.maxPlayersPerSession)
        return fmt::format("A session has at most {} players here", limits.maxPlayersPerSession);
    if (int(sessions.size()) >= limits.maxSessions)
        return "The relay has no room for more sessions";
    // Looked up with find, since a const method cannot use [], and an address without sessions
    // needs no entry.
    auto it = sessionsFrom.find(peer.ip);
    if (it != sessionsFrom.end() && it->second >= limits.maxSessionsPerAddress)
        return "Too many sessions from this address";
    return {};
}

// Opens a session, or renames the one the peer already hosts. A bad name is both answered with a
// reason and counted as malformed, while a relay limit only earns a refusal.
void Relay::Impl::OnPublish(RelayPeer& peer, RelayReader& r) {
    const int maxPlayers = r.U8();
    std::string name = r.Text(kMaxSessionNameLength);
    if (peer.memberOf) return Malformed(peer, "a publish from a player in a session");
    if (!r.done()) {
        ++stats.refusedPublishes;
        SendControl(peer, RelayWriter(RelayKind::PublishRefused)
                              .Text("The session name must be 1 to 32 plain characters"));
        return Malformed(peer, "a session name that is empty, too long or not plain text");
    }
    // A rename skips the limits because no session is added, and the player count in the packet is
    // ignored.
    if (peer.hosts) {  // a new name for its session
        sessions.at(peer.hosts).name = std::move(name);
        listDirty = true;
        SendControl(peer, RelayWriter(RelayKind::Published).U32(peer.hosts));
        return;
    }
    if (std::string why = PublishRefusal(peer, maxPlayers); !why.empty()) {
        ++stats.refusedPublishes;
        SendControl(peer, RelayWriter(RelayKind::PublishRefused).Text(why));
        return;
    }
    while (nextSessionId == 0 || sessions.contains(nextSessionId)) ++nextSessionId;
    RelaySession& s = sessions[nextSessionId];
    // Session ids are never 0, because 0 in hosts or memberOf means no session.
    s.id = nextSessionId++;
    s.name = std::move(name);
    s.maxPlayers = maxPlayers;
    s.host = peer.id;
    s.ip = peer.ip;
    // The sessions map has no order of its own; this vector keeps the list in the order the
    // sessions were opened.
    order.push_back(s.id);
    ++sessionsFrom[peer.ip];
    peer.hosts = s.id;
    peer.subscribed = false;
    ++stats.sessionsOpened;
    stats.sessions = int(sessions.size());
    listDirty = true;
    Write(LogLevel::Info,
          fmt::format("Session {} \"{}\" opened for {} players", s.id, s.name, s.maxPlayers));
    SendControl(peer, RelayWriter(RelayKind::Published).U32(s.id));
}

// Decides how later joins are treated: while the flag is set, newcomers enter as spectators.
// Members already inside keep the role they joined with.
void Relay::Impl::OnInGame(RelayPeer& peer, RelayReader& r) {
    const std::uint8_t flag = r.U8();
    if (!r.done() || flag > 1 || !peer.hosts)
        return Malformed(peer, "a game state that is not 0 or 1, or not from a host");
    RelaySession& s = sessions.at(peer.hosts);
    // Repeating the current state sends no new list to the browsers.
    if (s.inGame == bool(flag)) return;
    s.inGame = flag;
    listDirty = true;
}

// Frees the members first, then the host, then the records. The session passed in is destroyed
// here, so callers must not use their reference afterwards.
void Relay::Impl::CloseSession(RelaySession& session) {
    // Copied because the id is still needed while the session is being erased.
    const std::uint32_t id = session.id;
    for (std::uint32_t m : session.members) {
        RelayPeer& member = peers.at(m);
        member.memberOf = 0;
        // The cached pointer would otherwise outlive the host's connection, and Forward sends
        // through it without looking it up.
        member.hostEnet = nullptr;
        member.spectator = false;
        SendControl(member,
                    RelayWriter(RelayKind::Closed).U32(std::uint32_t(DisconnectCode::HostEnded)));
    }
    // Clearing the host's tie keeps OnDisconnect, which follows a Refuse, from closing the same
    // session twice.
    if (auto host = peers.find(session.host); host != peers.end()) host->second.hosts = 0;
    if (--sessionsFrom[session.ip] <= 0) sessionsFrom.erase(session.ip);
    Write(LogLevel::Info, fmt::format("Session {} \"{}\" closed: its host left", id, session.name));
    std::erase(order, id);
    sessions.erase(id);
    ++stats.sessionsClosed;
    stats.sessions = int(sessions.size());
    listDirty = true;
}

// ---------------------------------------------------------------- the list

SessionInfo Relay::Impl::Info(const RelaySession& s) const {
    // The last field is true when a join would be refused now, so the list and OnJoin apply the
    // same test.
    return {s.id, s.name, s.players(peers), s.maxPlayers, s.inGame, !JoinRefusal(s).empty()};
}

// Cut off at kMaxListedSessions, which leaves out the most recently opened sessions first.
std::vector<SessionInfo> Relay::Impl::List() const {
    std::vector<SessionInfo> out;
    out.reserve(std::min(order.size(), kMaxListedSessions));
    for (std::uint32_t id : order) {
        if (out.size() == kMaxListedSessions) break;
        out.push_back(Info(sessions.at(id)));
    }
    return out;
}

// A new subscriber gets the list at once; later changes reach it through BroadcastList.
void Relay::Impl::OnSubscribe(RelayPeer& peer) {
    peer.subscribed = true;
    SendList(peer);
}

void Relay::Impl::SendList(RelayPeer& peer) {
    const std::vector<std::uint8_t> bytes = WriteSessionList(List());
    SendData(peer, 0, bytes, {});
}

// Sends the list only when something changed and the interval has passed. Until then the change
// stays marked, so several changes within 200 ms go out as one list.
void Relay::Impl::BroadcastList(std::uint64_t nowMs) {
    if (!listDirty || nowMs - lastListMs < limits.listIntervalMs) return;
    listDirty = false;
    lastListMs = nowMs;
    const std::vector<std::uint8_t> bytes = WriteSessionList(List());
    // One packet for every browser: ENet counts its references.
    ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
    if (!packet) return;
    for (auto& [id, p] : peers)
        if (p.subscribed && !p.closing) enet_peer_send(p.enet, 0, packet);
    // Each successful send adds a reference. At zero nobody took the packet, because there were no
    // subscribers or every send failed, so it must be freed here.
    if (packet->referenceCount == 0) enet_packet_destroy(packet);
}

// ---------------------------------------------------------------- joining and leaving

std::string Relay::Impl::JoinRefusal(const RelaySession& s) const {
    // A running game is measured by its spectators, a waiting one by its players. With maxPlayers
    // 4, a host and three players are full while waiting, yet once the game runs up to four
    // spectators can still join.
    const bool full = s.inGame ? s.spectators(peers) >= limits.maxSpectatorsPerSession
                               : s.players(peers) >= s.maxPlayers;
    return full ? "The session is full" : std::string();
}

void Relay::Impl::OnJoin(RelayPeer& peer, RelayReader& r) {
    const std::uint32_t id = r.U32();
    if (!r.done()) return Malformed(peer, "a join without a session");
    if (peer.hosts || peer.memberOf) return Malformed(peer, "a join from a peer in a session");
    auto it = sessions.find(id);
    // An empty reason means the join is allowed; a missing session is an ordinary refusal, since
    // it can close between the list and the click.
    std::string why =
        it == sessions.end() ? "The session no longer exists" : JoinRefusal(it->second);
    if (!why.empty()) {
        ++stats.refusedJoins;
        SendControl(peer, RelayWriter(RelayKind::JoinRefused).Text(why));
        return;
    }
    RelaySession& s = it->second;
    peer.memberOf = id;
    // Cached so Forward needs no lookup per packet. It stays valid for the whole membership,
    // because a host's session is closed before its entry goes.
    peer.hostEnet = peers.at(s.host).enet;
    // Fixed at the moment of joining; a later change of the game state does not turn a spectator
    // into a player.
    peer.spectator = s.inGame;
    peer.subscribed = false;
    s.members.push_back(peer.id);
    listDirty = true;
    // The host hears of the player before anything the player sends reaches it.
    SendControl(peers.at(s.host), RelayWriter(RelayKind::PeerJoined).U32(peer.id));
    SendControl(peer, RelayWriter(RelayKind::Joined).U32(id));
}

// Removes one player while the session goes on. A kicked player is told and the host is not,
// having asked for it; in the other cases the host is told and the player is already on its way
// out. The host is sure to be in peers, since its own leaving goes through CloseSession.
void Relay::Impl::LeaveSession(RelayPeer& member, DisconnectCode code, bool kicked) {
    RelaySession& s = sessions.at(member.memberOf);
    std::erase(s.members, member.id);
    member.memberOf = 0;
    member.hostEnet = nullptr;
    member.spectator = false;
    listDirty = true;
    if (kicked) {  // by its host: the player hears why, and is back on the list
        SendControl(member, RelayWriter(RelayKind::Closed).U32(std::uint32_t(code)));
        member.subscribed = true;
        SendList(member);
    } else {
        SendControl(peers.at(s.host),
                    RelayWriter(RelayKind::PeerLeft).U32(member.id).U32(std::uint32_t(code)));
    }
}

void Relay::Impl::OnKick(RelayPeer& peer, RelayReader& r) {
    const std::uint32_t player = r.U32();
    const std::uint32_t code = r.U32();
    if (!r.done() || !peer.hosts || code > std::uint32_t(DisconnectCode::ProtocolError))
        return Malformed(peer, "a kick that is not a host's or has no valid code");
    auto it = peers.find(player);
    // A player may leave while the kick is on its way, so this is not malformed. The same test
    // keeps a host from kicking players of another session.
    if (it == peers.end() || it->second.memberOf != peer.hosts) return;  // gone already
    LeaveSession(it->second, DisconnectCode(code), true);
}

// ---------------------------------------------------------------- forwarding

bool Relay::Impl::Forward(RelayPeer& peer, std::uint8_t channel, ENetPacket* packet) {
    if (packet->dataLength < kRelayDataHeaderBytes) {
        Malformed(peer, "a data packet without its player field");
        return false;
    }
    // The player field is the four bytes after the kind, lowest byte first: player 258 is 2, 1, 0,
    // 0.
    std::uint8_t* field = packet->data + 1;
    ENetPeer* to = nullptr;
    std::uint32_t stamp = 0;
    if (peer.hosts) {
        const std::uint32_t player = std::uint32_t(field[0]) | std::uint32_t(field[1]) << 8 |
                                     std::uint32_t(field[2]) << 16 | std::uint32_t(field[3]) << 24;
        auto it = peers.find(player);
        // Only members of the sender's own session can be reached, whatever id the host writes.
        if (it == peers.end() || it->second.memberOf != peer.hosts) return false;  // gone already
        to = it->second.enet;
    } else if (peer.memberOf) {
        to = peer.hostEnet;
        stamp = peer.id;  // the host learns which player it came from
    } else {
        Malformed(peer, "data from a peer in no session");
        return false;
    }
    // The field is always overwritten: a player receives 0, and the host receives the sender's
    // real id, so a player cannot speak as another by filling it in.
    for (int i = 0; i < 4; ++i) field[i] = std::uint8_t(stamp >> (8 * i));
    // The packet goes on as it came: same channel, same reliability, same bytes after the field.
    if (enet_peer_send(to, channel, packet) != 0) return false;
    ++stats.packetsForwarded;
    // Counts the payload alone, without the relay's header.
    stats.bytesForwarded += packet->dataLength - kRelayDataHeaderBytes;
    return true;
}

}  // namespace quarrow
