// Replays valid packets and thousands of mangled ones through a host's and a client's session
// (the libFuzzer target's entry, fuzz/NetPacketFuzz.cpp): none may crash, and broken ones are
// counted. QUARROW_WRITE_NET_CORPUS=dir writes the seeds for the fuzzer's corpus.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "NetPacketFuzz.h"
#include "net/Messages.h"
#include "net/StatePackets.h"
#include "netmodel/EnemyState.h"
#include "netmodel/Events.h"
#include "netmodel/GlobalDataState.h"
#include "netmodel/PlayerState.h"

namespace quarrow {
namespace {

// First byte: bit 0 = heard by a client (else by the host), bit 1 = unreliable channel.
std::vector<std::uint8_t> Seed(int side, std::vector<std::uint8_t> bytes) {
    // FuzzNetPacket takes one buffer, so the side travels as a prefix and the packet itself starts
    // at index 1.
    bytes.insert(bytes.begin(), std::uint8_t(side));
    return bytes;
}

// Builds the valid packets with the same writers the peers use: one for each event number, then
// five more with filled-in fields, several messages in a row, or state updates. That makes
// kEventCount + 5 seeds.
std::vector<std::vector<std::uint8_t>> Seeds() {
    std::vector<std::vector<std::uint8_t>> out;
    for (int n = 1; n <= kEventCount; ++n) {
        auto e = MakeEvent(n);
        MessageWriter w;
        w.Event(1, *e);
        out.push_back(Seed(0, w.Take()));
    }
    // Filled strings and an entity reference give the mangling real lengths and ids to damage.
    PlaceItemEvent place;
    place.ItemName = "Barricade";
    place.Username = "ann";
    place.PlayerEntity = EntityRef::FromId({1, 1});
    MessageWriter events;
    events.Event(1, place);
    out.push_back(Seed(0, events.Take()));

    MessageWriter mixed;
    // The stateNumber and the schema given to Create must describe the same state, because the
    // indices in values refer to that schema.
    CreateMessage c;
    c.id = {1, 2};
    c.prefabId = 3;
    c.stateNumber = PlayerState::kNumber;
    c.values.push_back({96, {}});
    c.values.back().value.words[0] = 3;
    mixed.Create(c, PlayerState::Type().schema());
    mixed.Destroy({{0, 1}, {}});
    mixed.SceneLoaded({"GameScene"});
    mixed.Goodbye({DisconnectCode::Left, "bye"});
    out.push_back(Seed(0, mixed.Take()));

    MessageWriter toClient;
    toClient.LoadScene({"GameScene"});
    // The message is reused for an entity of the host, so everything tied to the player changes
    // together: the template is given by name instead of by prefab number, and the values are
    // replaced because index 96 was meant for the player's schema.
    c.id = {0, 9};
    c.templateName = "Zombie";
    c.prefabId = 0;
    c.stateNumber = EnemyState::kNumber;
    c.values = {{1, {}}};
    toClient.Create(c, EnemyState::Type().schema());
    // A destroy that carries a text is the host's refusal of a client's creation, here one by peer
    // 2.
    toClient.Destroy({{2, 1}, "refused"});
    GlobalDataState rows;
    rows.SetvirtualLevelArray(0, std::string(100, '\1'));
    rows.SetvirtualLevelArray(1, "ab");
    rows.SetlevelIsReady(true);
    const std::uint16_t rowProps[] = {0}, flagProps[] = {1, 100};
    toClient.Update({0, 2}, rows, rowProps);
    toClient.Update({0, 2}, rows, flagProps);
    out.push_back(Seed(1, toClient.Take()));

    // State packets use the unreliable channel. The host (side 2) hears about an entity of peer 1,
    // and a client (side 3) about one of the host, so each update plausibly comes from the
    // entity's owner.
    for (const auto& [side, id] : {std::pair{2, NetId{1, 1}}, std::pair{3, NetId{0, 1}}}) {
        BitWriter w;
        WriteStateHeader(w, {5, 0, 0, true});
        UpdateWriter u(w);
        PlayerState p;
        p.SetPlayerTransform({{1, 2, 3}, glm::quat(1, 0, 0, 0)});
        p.SetMoney(10);
        p.Shoot();
        EnemyState z;
        z.SetEnemyHealth(3);
        const std::uint16_t pp[] = {0, 80, 95}, zp[] = {1};
        if (id.peer == 1)
            u.Entity(id, p, pp);
        else
            u.Entity(id, z, zp);
        // The update writer writes into w, so it has to finish before w hands over its bytes.
        u.Finish();
        out.push_back(Seed(side, w.Finish()));
    }
    return out;
}

// A generator with a fixed start value, so a failing iteration of the test comes out the same on
// every run. The multiplication is meant to wrap at 64 bits.
struct Mangler {
    std::uint64_t s = 12345;
    std::uint32_t Next() {
        s = s * 6364136223846793005ull + 1442695040888963407ull;
        // The low bits of such a generator repeat after short periods; the shift keeps the upper
        // 31.
        return std::uint32_t(s >> 33);
    }
    void Mangle(std::vector<std::uint8_t>& b) {
        const int n = 1 + int(Next() % 4);
        for (int i = 0; i < n; ++i) {
            const std::uint32_t what = Next() % 6;
            // A cut at index 1 leaves only the side byte. The next edit then appends a byte first,
            // since the modulus below would otherwise be zero.
            if (b.size() < 2) b.push_back(std::uint8_t(Next()));
            // The position runs from 1 to size - 1, so the side byte changes only in case 5, where
            // it stays within the four known sides.
            const std::size_t at = 1 + Next() % (b.size() - 1);
            switch (what) {
                case 0:
                    b[at] ^= std::uint8_t(1u << (Next() % 8));
                    break;
                case 1:
                    b[at] = std::uint8_t(Next());
                    break;
                case 2:
                    b.resize(at);
                    break;
                case 3:
                    b.insert(b.begin() + std::ptrdiff_t(at), std::uint8_t(Next()));
                    break;
                case 4:
                    b.insert(b.end(), b.begin() + std::ptrdiff_t(at), b.end());
                    break;
                case 5:
                    b[0] = std::uint8_t(Next() % 4);
                    break;
            }
        }
    }
};

TEST(PacketReplay, ValidPacketsAreAcceptedWithoutComplaint) {
    for (const auto& seed : Seeds()) {
        const FuzzOutcome o = FuzzNetPacket(seed.data(), seed.size());
        EXPECT_EQ(o.malformed, 0);
    }
}

TEST(PacketReplay, MangledPacketsNeverCrashAndBrokenOnesAreCounted) {
    const auto seeds = Seeds();
    if (const char* dir = std::getenv("QUARROW_WRITE_NET_CORPUS")) {
        std::filesystem::create_directories(dir);
        for (std::size_t i = 0; i < seeds.size(); ++i) {
            std::ofstream f(std::filesystem::path(dir) / ("seed" + std::to_string(i)),
                            std::ios::binary);
            f.write(reinterpret_cast<const char*>(seeds[i].data()),
                    std::streamsize(seeds[i].size()));
        }
    }
    Mangler m;
    int malformed = 0;
    for (int i = 0; i < 3000; ++i) {
        // Works on a copy and goes through the seeds in turn, so each is mangled many times.
        std::vector<std::uint8_t> b = seeds[std::size_t(i) % seeds.size()];
        m.Mangle(b);
        malformed += FuzzNetPacket(b.data(), b.size()).malformed;
    }
    // A mangled packet can still be valid, for example when one letter of a name changes, so only
    // part of the 3000 has to be counted.
    EXPECT_GT(malformed, 500);
}

}  // namespace
}  // namespace quarrow
