// A state on its own (an object the session did not create is its own owner): values, equal
// writes, array bounds, texts, subscriptions by path, triggers and transform bindings.
#include <gtest/gtest.h>

#include "net/EntityBehaviour.h"
#include "net/StateAccess.h"
#include "netmodel/ExplosivesState.h"
#include "netmodel/GlobalDataState.h"
#include "netmodel/LobbyState.h"
#include "netmodel/PlayerState.h"
#include "platform/core/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace quarrow {
namespace {

TEST(State, HoldsZeroValuesUntilWrittenAndReadsWhatWasWritten) {
    PlayerState s;
    EXPECT_EQ(s.Money(), 0);
    EXPECT_EQ(s.username(), "");
    // glm takes w first, so the expected value is the identity rotation, not four zeros.
    EXPECT_EQ(s.PlayerTransform().rotation, glm::quat(1, 0, 0, 0));
    s.SetMoney(40);
    s.SetPlayerHealth(87.5f);
    s.SetIsDead(true);
    s.Setusername("ann");
    s.WeaponArray(3).SetWeaponName("Shotgun");
    s.WeaponArray(3).SetWeaponDamage(12.0f);
    EXPECT_EQ(s.Money(), 40);
    EXPECT_EQ(s.PlayerHealth(), 87.5f);
    EXPECT_TRUE(s.IsDead());
    EXPECT_EQ(s.username(), "ann");
    EXPECT_EQ(s.WeaponArray(3).WeaponName(), "Shotgun");
    EXPECT_EQ(s.WeaponArray(3).WeaponDamage(), 12.0f);
    // Reading a neighbour shows that the writes to element 3 did not spill into element 4.
    EXPECT_EQ(s.WeaponArray(4).WeaponName(), "");
}

TEST(State, AnEqualValueMarksNothingAndRunsNoCallback) {
    PlayerState s;
    int calls = 0;
    s.Subscribe("PlayerCostume", [&] { ++calls; });
    s.Subscribe("PlayerHealth", [&] { ++calls; });
    s.SetPlayerCostume(2);
    // The first write really changed the costume, so its mark is cleared here; AnyChanged below
    // then answers for the equal writes alone.
    StateAccess::ClearChanged(s);
    s.SetPlayerCostume(2);
    // Health already reads zero, so this write is equal too. The single call counted below comes
    // from the first costume write.
    s.SetPlayerHealth(0.0f);
    s.SetPlayerHealth(-0.0f);  // equal as numbers
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(StateAccess::AnyChanged(s));
    s.SetPlayerHealth(1e-30f);  // floats compare exactly: any difference counts
    EXPECT_EQ(calls, 2);
}

TEST(State, VectorsAndTransformsIgnoreDifferencesBelowTheTolerance) {
    GlobalDataState s;
    int calls = 0;
    s.Subscribe("placedItems[]", [&] { ++calls; });
    s.SetplacedItems(0, {1, 0, 2});
    // The step of about 0.000001 is under the tolerance, so the write is dropped whole: no
    // callback runs and the stored x stays 1. The later step to 1.01 is large enough to count.
    s.SetplacedItems(0, {1.000001f, 0, 2});
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(s.placedItems(0), glm::vec3(1, 0, 2));  // every copy keeps the same value
    s.SetplacedItems(0, {1.01f, 0, 2});
    EXPECT_EQ(calls, 2);
}

TEST(State, AnIndexOutsideAnArrayIsReportedAndChangesNothing) {
    LobbyState s;
    LogCapture log;
    s.Setusernames(4, "x");
    EXPECT_EQ(s.usernames(-1), "");
    PlayerState p;
    // An index past the end still yields an element object that can be written to; the write goes
    // nowhere, and valid() is how a caller can tell.
    p.WeaponArray(13).SetWeaponAmmo(5);
    EXPECT_FALSE(p.WeaponArray(13).valid());
    EXPECT_TRUE(log.Contains("LobbyState.usernames: index 4 is outside 0..3"));
    EXPECT_TRUE(log.Contains("LobbyState.usernames: index -1 is outside 0..3"));
    EXPECT_TRUE(log.Contains("PlayerState.WeaponArray: index 13 is outside 0..12"));
    EXPECT_FALSE(StateAccess::AnyChanged(s));
}

TEST(State, TextsBecomeAsciiWithinTheLengthLimit) {
    LobbyState s;
    // The two bytes C3 AB form one UTF-8 character, so the result has three characters, not four.
    s.Setusernames(0, "Zo\xC3\xAB");  // "Zoë": one character, one replacement
    EXPECT_EQ(s.usernames(0), "Zo?");
    LogCapture log;
    // Of the 200 characters the first 127 are kept and 73 are dropped, with a log line that names
    // the array element.
    s.Setusernames(1, std::string(200, 'a'));
    EXPECT_EQ(s.usernames(1), std::string(127, 'a'));
    EXPECT_TRUE(log.Contains("LobbyState.usernames[1]: text cut to 127 characters"));
    // The braces build a string of exactly four characters. A plain literal would not do, because
    // its conversion to std::string stops at the leading zero byte.
    const std::string row = {'\0', '\1', '\2', '\3'};  // level rows carry control codes as-is
    GlobalDataState g;
    g.SetvirtualLevelArray(0, row);
    EXPECT_EQ(g.virtualLevelArray(0), row);
}

TEST(State, SubscriptionsAnswerToTheirPathOnly) {
    PlayerState s;
    std::vector<std::string> any, ammo, one;
    // Empty brackets stand for every element and, with no field named, for every field in it. The
    // path handed to the callback carries the real index, which is how the listener learns which
    // weapon changed.
    s.Subscribe("WeaponArray[]", [&](const PropertyChange& c) { any.push_back(c.info.path); });
    s.Subscribe("WeaponArray[].WeaponAmmo",
                [&](const PropertyChange& c) { ammo.push_back(c.info.path); });
    s.Subscribe("ActiveWeapon", [&](const PropertyChange& c) { one.push_back(c.info.path); });
    s.WeaponArray(2).SetWeaponAmmo(9);
    s.WeaponArray(5).SetWeaponLevel(2);
    s.SetActiveWeapon(5);
    EXPECT_EQ(
        any, (std::vector<std::string>{"WeaponArray[2].WeaponAmmo", "WeaponArray[5].WeaponLevel"}));
    EXPECT_EQ(ammo, std::vector<std::string>{"WeaponArray[2].WeaponAmmo"});
    EXPECT_EQ(one, std::vector<std::string>{"ActiveWeapon"});
    LogCapture log;
    // A path with a concrete index is not accepted for subscribing: the call logs the path and
    // returns 0 in place of an id. A listener for one weapon has to use the empty brackets and
    // look at the reported path.
    EXPECT_EQ(s.Subscribe("WeaponArray[2]", [] {}), 0);
    EXPECT_TRUE(log.Contains("PlayerState has no property path \"WeaponArray[2]\""));
}

TEST(State, UnsubscribedCallbacksStopRunning) {
    PlayerState s;
    int calls = 0;
    const auto id = s.Subscribe("Score", [&] { ++calls; });
    s.SetScore(1);
    s.Unsubscribe(id);
    // The value differs from the last one, so a callback that was still subscribed would run and
    // make the count 2.
    s.SetScore(2);
    EXPECT_EQ(calls, 1);
}

class Shooter : public EntityBehaviour<PlayerState> {
public:
    void Attached() override {
        state().OnShoot = [this] { ++shots; };
        // The animator is looked up once, at attach time, so it must already be on the object by
        // then. Without one the trigger still runs its callback.
        if (auto* a = gameObject().GetComponent<Animator>()) state().BindAnimator(*a);
    }
    int shots = 0;
};

TEST(State, ALocalEntityIsItsOwnOwnerAndRunsItsTriggersAndAnimator) {
    Engine engine;
    GameObject& o = engine.CreateObject("local");
    Animator& anim = o.AddComponent<Animator>();
    anim.AddClip({"Idle", 1.0f, true});
    anim.AddClip({"Fire", 1.0f, true});
    anim.AddTransition("", "Shoot", "Fire");
    Shooter& shooter = o.AddComponent<Shooter>();
    // Attaching is what leads to Attached() on the components already added, so it comes after
    // both AddComponent calls. The entity then owns its state although isAttached() stays false.
    ASSERT_NE(NetEntity::AttachLocal(o), nullptr);
    EXPECT_TRUE(shooter.isOwner());
    EXPECT_FALSE(shooter.isAttached());
    // Five ticks pass first so that the frame stored by the trigger is a recognisable 5 and not
    // the zero of an unwritten field.
    engine.Step(5);
    shooter.state().Shoot();
    EXPECT_EQ(shooter.shots, 1);
    EXPECT_EQ(shooter.state().ShootFrame(), 5);
    EXPECT_EQ(anim.current(), "Fire");
    shooter.state().GotPowerup();  // a trigger with no callback set does nothing
    EXPECT_EQ(shooter.shots, 1);
}

// A received count runs every firing it covers, up to a bound no game reaches.
TEST(State, ACopyRunsEveryFiringOfAReceivedCountUpToTheSafetyBound) {
    PlayerState s;
    // Ownership is taken away so that the state acts as a receiving copy, whose triggers run from
    // applied counts and not from a call to Shoot().
    StateAccess::SetOwner(s, false);
    int shots = 0;
    s.OnShoot = [&] { ++shots; };
    const int p = s.schema().FindProperty("Shoot");
    PropertyValue v;
    v.words[0] = 40;  // 40 firings folded into one update by lost packets
    StateAccess::ApplyRemote(s, p, v);
    EXPECT_EQ(shots, 40);
    StateAccess::ApplyRemote(s, p, v);  // the same count again: nothing new
    EXPECT_EQ(shots, 40);

    LogCapture log;
    // The value is a running total. With 40 already handled, 1,000,040 means 1,000,000 new
    // firings, of which 4096 run, so shots ends at 4136 and one log line reports the excess.
    v.words[0] = 40 + 1'000'000;
    StateAccess::ApplyRemote(s, p, v);
    EXPECT_EQ(shots, 40 + 4096);
    EXPECT_EQ(log.Count("PlayerState.Shoot: 1000000 firings at once; only 4096 run"), 1);
}

class Bomb : public EntityBehaviour<ExplosivesState> {
public:
    // The binding names the property by its path and ties it to the transform of the object this
    // component sits on.
    void Attached() override { state().BindTransform("ExplosiveTransform", gameObject()); }
};

TEST(State, BindingATransformOnTheOwnerReadsTheObjectIn) {
    Engine engine;
    GameObject& o = engine.CreateObject("grenade");
    o.transform().localPosition = {3, 1, 2};
    o.AddComponent<Bomb>();
    NetEntity* e = NetEntity::AttachLocal(o);
    // The cast relies on Bomb having declared ExplosivesState as the state type of this entity.
    auto& s = static_cast<ExplosivesState&>(e->state());
    // The position is there without a call to ReadBoundTransforms, so binding on the owner reads
    // the object once by itself.
    EXPECT_EQ(s.ExplosiveTransform().position, glm::vec3(3, 1, 2));
    o.transform().localPosition = {4, 1, 2};
    // Moving the object does not alter the state until the bound transforms are read again, which
    // this test does by hand.
    StateAccess::ReadBoundTransforms(s);
    EXPECT_EQ(s.ExplosiveTransform().position, glm::vec3(4, 1, 2));
}

}  // namespace
}  // namespace quarrow
