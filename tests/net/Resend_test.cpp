// What a lost state packet costs: only its properties that no later packet carried again are
// sent again.
#include <gtest/gtest.h>

#include "net/NetCluster.h"
#include "platform/core/Log.h"

namespace quarrow::test {
namespace {

TEST(Resend, OnlyPropertiesNoLaterPacketCarriedAreSentAgain) {
    Log::SetPrintEnabled(false);
    Cluster cluster(Wire::Memory);
    cluster.StartHost();
    NetWorld& a = cluster.Join();
    NetWorld& host = cluster.host();
    GameObject* z = host.net->Instantiate("Zombie");
    const NetId id = z->GetComponent<NetEntity>()->id();
    ASSERT_TRUE(cluster.StepUntil([&] { return a.net->FindEntity(id) != nullptr; }));
    cluster.Step(20);
    auto& state = z->GetComponent<TestEnemy>()->state();
    auto sentBits = [&] { return host.net->stats().stateFormatBits; };
    auto untilSendRound = [&] {
        while (host.engine->time().frameCount % host.net->config().sendIntervalTicks != 0)
            cluster.Step();
    };

    // Packet 1 carries health and position, and is lost.
    untilSendRound();
    state.SetEnemyHealth(55.0f);
    z->transform().localPosition = {1, 0, 0};
    cluster.memory->dropNextUnreliable = 1;
    const auto before = sentBits();
    cluster.Step();
    EXPECT_EQ(sentBits() - before, 2u + 32 + 2 + 224);
    // Packet 2 carries the position again (it changed once more), and arrives.
    untilSendRound();
    z->transform().localPosition = {2, 0, 0};
    const auto beforeSecond = sentBits();
    cluster.Step();
    EXPECT_EQ(sentBits() - beforeSecond, 2u + 224);
    // From here on only the health is owed: its one resend is all that follows.
    const auto afterSecond = sentBits();
    cluster.Step(60);
    EXPECT_EQ(sentBits() - afterSecond, 2u + 32);
    auto& copy = static_cast<EnemyState&>(a.net->FindEntity(id)->state());
    EXPECT_EQ(copy.EnemyHealth(), 55.0f);
    EXPECT_EQ(copy.EnemyTransform().position, glm::vec3(2, 0, 0));
    Log::SetPrintEnabled(true);
}

}  // namespace
}  // namespace quarrow::test
