// The update budget, the acknowledgement window and the sent-packet log.
#include "net/StatePackets.h"

#include <gtest/gtest.h>

#include "net/AckTracker.h"
#include "netmodel/EnemyState.h"
#include "netmodel/GlobalDataState.h"
#include "netmodel/PlayerState.h"

namespace quarrow {
namespace {

std::vector<std::uint64_t> AllDirty(const State& s) {
    std::vector<std::uint64_t> d((std::size_t(s.schema().propertyCount()) + 63) / 64, 0);
    for (int p = 0; p < s.schema().propertyCount(); ++p) d[std::size_t(p) / 64] |= 1ull << (p % 64);
    return d;
}

TEST(UpdateBudget, AnUpdateHoldsAtMostSixteenPropertiesAndFiveHundredTwelveBits) {
    PlayerState s;
    std::vector<std::uint16_t> chosen;
    // Transform 224, slot 0 (five 32-bit fields, an empty name of 7 bits) = 391, then slot 1's
    // first fields up to 494: the next 32 bits would pass 512, so the rest waits.
    EXPECT_EQ(ChooseUpdate(s, AllDirty(s), chosen), 494);
    EXPECT_EQ(chosen.size(), 11u);
    EXPECT_EQ(chosen.front(), 0);

    std::vector<std::uint64_t> bools((std::size_t(s.schema().propertyCount()) + 63) / 64, 0);
    for (int p = 92; p <= 96; ++p) bools[1] |= 1ull << (p - 64);  // five ints
    for (int p = 81; p <= 91; ++p) bools[1] |= 1ull << (p - 64);
    ChooseUpdate(s, bools, chosen);
    EXPECT_LE(chosen.size(), 16u);

    GlobalDataState g;
    std::vector<std::uint64_t> flags((std::size_t(g.schema().propertyCount()) + 63) / 64, 0);
    for (int p = 0; p < 30; ++p) g.SetvirtualLevelArray(p, "");
    g.SetlevelIsReady(true);
    // 30 empty rows (7 bits each) are 30 properties: sixteen go.
    for (int p = 0; p < 30; ++p) flags[0] |= 1ull << p;
    ChooseUpdate(g, flags, chosen);
    EXPECT_EQ(chosen.size(), 16u);
}

TEST(UpdateBudget, APropertyLargerThanTheBudgetTravelsAlone) {
    GlobalDataState g;
    g.SetvirtualLevelArray(0, std::string(100, '\1'));  // 707 bits
    g.SetvirtualLevelArray(1, "x");
    std::vector<std::uint64_t> d = {0b11};
    std::vector<std::uint16_t> chosen;
    EXPECT_EQ(ChooseUpdate(g, d, chosen), 707);
    EXPECT_EQ(chosen, std::vector<std::uint16_t>{0});
}

TEST(UpdateWriter, WritesWhatItsCostSaysAndReadsBack) {
    EnemyState a, b;
    a.SetEnemyHealth(50.0f);
    b.SetEnemyTransform({{1, 2, 3}, glm::quat(0, 1, 0, 0)});
    BitWriter w;
    UpdateWriter u(w);
    const std::uint16_t health[] = {1}, pose[] = {0};
    int cost = u.Cost({0, 7}, a, health);
    u.Entity({0, 7}, a, health);
    cost += u.Cost({0, 8}, b, pose);
    u.Entity({0, 8}, b, pose);  // the next serial of the same peer: a two-bit id
    u.Finish();
    EXPECT_EQ(int(w.bitCount()), cost + 1);
    // Entity flag, two-bit id, property number (2 bits), value, end flag.
    EXPECT_EQ(u.Cost({0, 9}, b, pose), 1 + 2 + 2 + 224 + 1);

    BitReader r(w.Finish());
    std::vector<DecodedUpdate> updates;
    std::vector<DecodedValue> values;
    const auto schemaOf = [](NetId) { return &EnemyState::Type().schema(); };
    ASSERT_EQ(ReadUpdates(r, schemaOf, updates, values), UpdatesResult::Complete);
    ASSERT_EQ(updates.size(), 2u);
    EXPECT_EQ(updates[1].id, (NetId{0, 8}));
    EnemyState c;
    StateAccess::SetOwner(c, false);
    StateAccess::ApplyRemote(c, values[0].property, values[0].value);
    StateAccess::ApplyRemote(c, values[1].property, values[1].value);
    EXPECT_EQ(c.EnemyHealth(), 50.0f);
    EXPECT_EQ(c.EnemyTransform().position, glm::vec3(1, 2, 3));
}

TEST(ReceiveWindow, AcknowledgesWhatArrivedAndSpotsDuplicates) {
    ReceiveWindow w;
    EXPECT_TRUE(w.Record(10));
    EXPECT_TRUE(w.Record(12));
    EXPECT_TRUE(w.Record(11));  // late, still inside the window
    EXPECT_FALSE(w.Record(11));
    EXPECT_EQ(w.ack(), 12);
    EXPECT_EQ(w.ackBits() & 0b11, 0b11u);  // 11 and 10
    EXPECT_TRUE(w.Record(2));              // ten behind: still inside the window
    EXPECT_EQ(w.ack(), 12);
    ReceiveWindow wrap;
    wrap.Record(65535);
    EXPECT_TRUE(wrap.Record(1));
    EXPECT_EQ(wrap.ack(), 1);
    EXPECT_EQ(wrap.ackBits() & 0b10, 0b10u);  // 65535 is two behind
}

TEST(SentLog, ReportsAckedAndLostPacketsOnce) {
    SentLog log;
    std::vector<std::uint32_t> acked, lost;
    const auto onLost = [&](const SentLog::Record& r) { lost.push_back(r.sequence); };
    for (int i = 0; i < 12; ++i) log.Begin(0, onLost);  // sequences 1..12
    // The other side got 12, 11 and 3 (bits for 11 and 3), nothing else.
    const std::uint32_t bits = 1u | (1u << 8);
    log.OnAck(
        12, bits, 1, 8, 100, [&](const SentLog::Record& r) { acked.push_back(r.sequence); },
        onLost);
    EXPECT_EQ(acked, (std::vector<std::uint32_t>{3, 11, 12}));
    EXPECT_EQ(lost, (std::vector<std::uint32_t>{1, 2, 4}));  // 8 or more behind the newest ack
    EXPECT_TRUE(log.anyLive());                              // 5..10 may still arrive
    log.OnAck(
        12, bits, 200, 8, 100, [&](const SentLog::Record&) { FAIL(); }, onLost);
    EXPECT_EQ(lost.size(), 9u);  // now too old
    EXPECT_FALSE(log.anyLive());
}

}  // namespace
}  // namespace quarrow
