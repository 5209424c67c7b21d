#pragma once
// A relay on a free loopback port, serviced on the test's thread, with sessions (NetWorlds)
// hosting and joining through it, and raw ENet probes that speak its protocol by hand.
#include <enet/enet.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "net/EnetLibrary.h"
#include "net/NetTestWorld.h"
#include "net/RelayProtocol.h"
#include "relay/Relay.h"

namespace quarrow::test {

// Limits that let the tests reach them quickly.
RelayLimits TestLimits();

// Records the session lists a world hears.
class ListRecorder : public NetListener {
public:
    void OnSessionListChanged(const std::vector<SessionInfo>& s) override { lists.push_back(s); }
    std::vector<std::vector<SessionInfo>> lists;
};

struct RelayWorld : NetWorld {
    RelayWorld();
    ListRecorder* lists = nullptr;
    // The newest list heard, or empty.
    std::vector<SessionInfo> LastList() const;
};

class RelayRig {
public:
    explicit RelayRig(RelayLimits limits = TestLimits());
    ~RelayRig();

    Relay relay;
    std::string address;           // "127.0.0.1:port", the port the relay bound
    std::vector<std::string> log;  // the relay's lines

    // A host through the relay that has published name and been listed.
    RelayWorld& Host(const std::string& name);
    // A host that has asked to publish name (without waiting for the relay).
    RelayWorld& StartHost(const std::string& name);
    // A player through the relay that has received its first list.
    RelayWorld& Player();
    // A player that joins the first listed session called name and waits for the outcome.
    RelayWorld& Join(const std::string& name);
    std::uint32_t IdOf(const std::string& name) const;  // 0 when not listed

    // One round: the relay, every world and every probe.
    void Step();
    bool StepUntil(const std::function<bool()>& done, int seconds = 10);
    // Steps for a while whatever happens.
    void StepFor(int milliseconds);

private:
    friend class RelayProbe;
    std::vector<std::unique_ptr<RelayWorld>> worlds_;
    std::vector<class RelayProbe*> probes_;
};

// A peer speaking the relay's protocol by hand over its own ENet host, bound to a chosen
// loopback address so that tests can play several addresses.
class RelayProbe {
public:
    explicit RelayProbe(RelayRig& rig, const std::string& from = "127.0.0.1",
                        std::uint32_t version = kRelayProtocolVersion);
    ~RelayProbe();

    void Service();
    // Steps the rig until this probe is connected at the ENet level (false: it never was).
    bool Connect();
    // Connects, echoes the challenge and waits to be accepted.
    bool Ready();
    void Answer(std::uint64_t cookie);
    // flush false: leave it for ENet to bundle with the next ones (a flood in few datagrams).
    void Send(std::vector<std::uint8_t> bytes, std::uint8_t channel = 0, bool flush = true);
    // The first packet received of kind, if any.
    const std::vector<std::uint8_t>* Find(RelayKind kind) const;
    int Count(RelayKind kind) const;

    std::uint64_t cookie = 0;
    bool autoAnswer = false;  // echo the challenge as soon as it comes
    bool connected = false, disconnected = false;
    std::uint32_t disconnectCode = 0;
    std::vector<std::vector<std::uint8_t>> received;

private:
    RelayRig& rig_;
    EnetUse enet_;
    ENetHost* host_ = nullptr;
    ENetPeer* peer_ = nullptr;
};

}  // namespace quarrow::test
