// Under loss and reordering every replica ends with its owner's values.
#include <gtest/gtest.h>

#include <bit>

#include "net/NetCluster.h"
#include "platform/core/Log.h"

namespace quarrow::test {
namespace {

// The first property whose value differs between two copies, or "".
std::string FirstDifference(const State& a, const State& b) {
    // The schema of the first state is used to index both, so the two must be of the same type.
    const StateSchema& s = a.schema();
    for (int p = 0; p < s.propertyCount(); ++p) {
        const PropertyInfo& info = s.property(p);
        bool same = true;
        switch (info.kind) {
            case PropertyKind::String:
                same = a.GetString(p) == b.GetString(p);
                break;
            case PropertyKind::Vector:
                same = a.GetVector(p) == b.GetVector(p);
                break;
            case PropertyKind::Transform: {
                const NetTransform x = a.GetTransform(p), y = b.GetTransform(p);
                same = x.position == y.position && x.rotation == y.rotation;
                break;
            }
            case PropertyKind::Float:
                // Compares bit patterns, so a NaN equals an identical NaN while 0.0 and -0.0
                // differ. Replicas must match exactly.
                same = std::bit_cast<std::uint32_t>(a.GetFloat(p)) ==
                       std::bit_cast<std::uint32_t>(b.GetFloat(p));
                break;
            case PropertyKind::Trigger:
                break;  // compared through the callbacks they ran
            // The kinds not named above are all read as integers.
            default:
                same = a.GetInt(p) == b.GetInt(p);
        }
        if (!same) return info.path;
    }
    return {};
}

TEST(Convergence, WithLossAndReorderingEveryReplicaEndsWithItsOwnersValues) {
    Log::SetPrintEnabled(false);
    Cluster cluster(Wire::Memory, 42);
    cluster.StartHost();
    NetWorld& a = cluster.Join();
    NetWorld& b = cluster.Join();
    // Set after both clients have joined, so the joining itself runs on an undisturbed wire.
    cluster.memory->conditions = {0.2, 0, 4};

    NetWorld& host = cluster.host();
    // Ownership is split on purpose: the host owns the zombies, the lobby and the level, and each
    // client owns its player. Values therefore have to travel in both directions.
    std::vector<GameObject*> owned;
    for (int i = 0; i < 40; ++i)
        owned.push_back(host.net->Instantiate("Zombie", glm::vec3(float(i), 0, 0)));
    GameObject* lobby = host.net->Instantiate("LobbyState");
    GameObject* level = host.net->Instantiate("InGameManagerPrefab");
    GameObject* pa = a.net->Instantiate("Player");
    GameObject* pb = b.net->Instantiate("Player");

    std::uint64_t seed = 7;
    // A small generator of its own keeps the run repeatable. Unsigned overflow wraps by
    // definition, and the shift drops the low bits, which are the least random. The result is 0 to
    // 999, so next() < 20 is true about 2% of the time.
    auto next = [&] {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        return int((seed >> 33) % 1000);
    };
    for (int tick = 0; tick < 600; ++tick) {
        for (GameObject* z : owned) {
            z->transform().localPosition += glm::vec3(0.01f * float(next() % 7), 0, 0.02f);
            if (next() < 20) z->GetComponent<TestEnemy>()->state().SetEnemyHealth(float(next()));
        }
        auto& ls = lobby->GetComponent<TestLobby>()->state();
        if (next() < 30) ls.Setusernames(next() % 4, "name" + std::to_string(next()));
        if (next() < 30) ls.SetnumPlayers(next() % 4);
        auto& gs = level->GetComponent<TestGlobalData>()->state();
        // Every character of a row has the same code from 0 to 5. Code 0 gives a string of 100
        // zero characters, so its length must survive the trip.
        if (next() < 50) gs.SetvirtualLevelArray(next() % 100, std::string(100, char(next() % 6)));
        if (next() < 20) gs.SetlevelIsReady(next() % 2 == 0);
        for (GameObject* p : {pa, pb}) {
            auto& ps = p->GetComponent<TestPlayer>()->state();
            p->transform().localPosition += glm::vec3(0.05f, 0, 0.01f * float(next() % 3));
            if (next() < 40) ps.WeaponArray(next() % 13).SetWeaponAmmo(next());
            if (next() < 20) ps.SetMoney(next());
            // At about 6% per tick, 600 ticks give roughly 36 shots per player, well above the 15
            // required below.
            if (next() < 60) ps.Shoot();
        }
        cluster.Step();
    }
    const int lost = cluster.memory->unreliableLost;
    EXPECT_GT(lost, 100);  // the loss really happened
    cluster.Step(300);     // nothing changes any more: the last values must get through

    for (NetWorld* w : {&host, &a, &b}) {
        for (NetWorld* owner : {&host, &a, &b}) {
            if (w == owner) continue;
            for (NetEntity* e : owner->net->entities()) {
                // Skips copies, so each value is compared with the one held by its real owner and
                // not with another replica.
                if (!e->isOwner()) continue;
                NetEntity* copy = w->net->FindEntity(e->id());
                ASSERT_NE(copy, nullptr) << e->Describe();
                EXPECT_EQ(FirstDifference(e->state(), copy->state()), "") << e->Describe();
            }
        }
    }
    for (GameObject* p : {pa, pb}) {
        const NetId id = p->GetComponent<NetEntity>()->id();
        // A shot leaves no value to compare, so the callbacks are counted. Equal counts mean that
        // no shot was lost and none ran twice.
        const int shots = p->GetComponent<TestPlayer>()->shots;
        EXPECT_GT(shots, 15);
        for (NetWorld* w : {&host, &a, &b})
            EXPECT_EQ(w->net->FindEntity(id)->gameObject().GetComponent<TestPlayer>()->shots,
                      shots);
    }
    // Bound transforms of copies come to rest where their owners are.
    const glm::vec3 there = owned[5]->transform().localPosition;
    const NetId z5 = owned[5]->GetComponent<NetEntity>()->id();
    // Exact equality, so a copy that merely comes close to its target fails.
    EXPECT_EQ(a.net->FindEntity(z5)->gameObject().transform().localPosition, there);
    Log::SetPrintEnabled(true);
}

TEST(Convergence, UnderLossAClientSeesTheLevelReadyOnlyWithEveryRowOfThatLevel) {
    Log::SetPrintEnabled(false);
    Cluster cluster(Wire::Memory, 9);
    cluster.StartHost();
    NetWorld& a = cluster.Join();
    cluster.memory->conditions = {0.3, 0, 4};
    GameObject* g = cluster.host().net->Instantiate("InGameManagerPrefab");
    const NetId id = g->GetComponent<NetEntity>()->id();
    // The client's copy must exist before its state can be subscribed to.
    ASSERT_TRUE(cluster.StepUntil([&] { return a.net->FindEntity(id) != nullptr; }));
    auto& copy = static_cast<GlobalDataState&>(a.net->FindEntity(id)->state());
    auto& level = g->GetComponent<TestGlobalData>()->state();
    // Captured by reference below, so the callback compares rows with the level being sent at that
    // moment.
    char code = 0;
    int readies = 0, wrong = 0;
    copy.Subscribe("levelIsReady", [&] {
        // The callback also runs when the flag goes down, and the rows need not be complete then.
        if (!copy.levelIsReady()) return;
        ++readies;
        for (int r = 0; r < 100; ++r) wrong += copy.virtualLevelArray(r) != std::string(100, code);
    });
    for (int change = 0; change < 6; ++change) {
        // Codes run from 1 to 6, so a row left over from the level before is noticed.
        code = char(change + 1);
        level.SetlevelIsReady(false);
        // Waits until the client has seen the flag go down. Without this, down and up could merge
        // into no visible change and the callback might not run.
        ASSERT_TRUE(cluster.StepUntil([&] { return !copy.levelIsReady(); }));
        for (int r = 0; r < 100; ++r) level.SetvirtualLevelArray(r, std::string(100, code));
        // Raised after all 100 rows are set; the test is that the client sees them in that order
        // despite loss.
        level.SetlevelIsReady(true);
        ASSERT_TRUE(cluster.StepUntil([&] { return readies == change + 1; }));
    }
    EXPECT_EQ(wrong, 0);
    Log::SetPrintEnabled(true);
}

}  // namespace
}  // namespace quarrow::test
