/*
 * Runs an Engine tick by tick and checks the order and timing of what it calls, mostly through
 * small components that write to a shared journal. Awake runs as a component is added, or after
 * the builder when a template makes the object; Start and Update follow in a tick. Destruction and
 * scene loads asked for inside a tick wait for its end, while outside a tick they happen at once.
 * The later tests cover transforms, phase hooks, references to components of other objects, and
 * the order in which updates and routines are visited.
 */
#include "platform/core/Engine.h"

#include <gtest/gtest.h>

#include "platform/core/Animator.h"
#include "platform/core/ComponentRef.h"
#include "platform/core/Log.h"

namespace quarrow {
namespace {

// Records every lifecycle call into a shared journal.
struct Journal {
    std::vector<std::string> calls;
};

class Recorder : public Component {
public:
    // The journal is held by reference, so it has to live longer than the component; the label
    // tells several recorders apart in one list.
    Recorder(Journal& j, std::string label) : j_(j), label_(std::move(label)) {}
    void Awake() override { j_.calls.push_back(label_ + ".Awake"); }
    void Start() override { j_.calls.push_back(label_ + ".Start"); }
    void Update() override { j_.calls.push_back(label_ + ".Update"); }
    void OnDestroy() override { j_.calls.push_back(label_ + ".OnDestroy"); }

private:
    Journal& j_;
    std::string label_;
};

// Creates a second object from its own Update the first time it runs.
class Spawner : public Component {
public:
    explicit Spawner(Journal& j) : j_(j) {}
    void Update() override {
        // Without this guard each tick would add another child and the journal would keep growing.
        if (spawned_) return;
        spawned_ = true;
        // The child is made in the middle of the update pass, which is the case the next-tick rule
        // for Start is about.
        engine().CreateObject("child").AddComponent<Recorder>(j_, "late");
    }

private:
    Journal& j_;
    bool spawned_ = false;
};

TEST(Engine, LifecycleRunsInItsDocumentedOrder) {
    Journal j;  // outlives the engine: OnDestroy writes to it
    Engine e;
    GameObject& o = e.CreateObject("a");
    o.AddComponent<Recorder>(j, "a");
    EXPECT_EQ(j.calls, (std::vector<std::string>{"a.Awake"}));
    e.Step();  // created before this tick: starts and updates in it
    e.Step();
    // No tick is running, so OnDestroy is in the journal as soon as this call returns; no further
    // Step is needed.
    e.Destroy(o);
    EXPECT_EQ(j.calls, (std::vector<std::string>{"a.Awake", "a.Start", "a.Update", "a.Update",
                                                 "a.OnDestroy"}));
}

TEST(Engine, ComponentsCreatedDuringATickStartOnTheNext) {
    Journal j;  // outlives the engine: OnDestroy writes to it
    Engine e;
    e.CreateObject("spawner").AddComponent<Spawner>(j);
    e.Step();
    // Awake ran inside AddComponent, during the tick. Start and Update are held back together
    // until the next one.
    EXPECT_EQ(j.calls, (std::vector<std::string>{"late.Awake"}));
    e.Step();
    EXPECT_EQ(j.calls, (std::vector<std::string>{"late.Awake", "late.Start", "late.Update"}));
}

TEST(Engine, InactiveObjectsNeitherStartNorUpdate) {
    Journal j;  // outlives the engine: OnDestroy writes to it
    Engine e;
    GameObject& parent = e.CreateObject("p");
    GameObject& child = e.CreateObject("c");
    child.SetParent(&parent);
    child.AddComponent<Recorder>(j, "c");
    // The child's own flag is not touched: an inactive parent is enough to keep it from starting.
    parent.SetActive(false);
    e.Step(3);
    EXPECT_EQ(j.calls, (std::vector<std::string>{"c.Awake"}));
    // Start was postponed, not lost. It runs in the first tick in which the object is active,
    // before the first Update.
    parent.SetActive(true);
    e.Step();
    EXPECT_EQ(j.calls, (std::vector<std::string>{"c.Awake", "c.Start", "c.Update"}));
}

TEST(Engine, DestructionWaitsForTheEndOfTheTickAndTakesChildren) {
    Journal j;  // outlives the engine: OnDestroy writes to it
    Engine e;
    GameObject& parent = e.CreateObject("p");
    GameObject& child = e.CreateObject("c");
    child.SetParent(&parent);
    child.AddComponent<Recorder>(j, "c");
    ObjectRef ref(&child);
    struct Killer : Component {
        // This must be set before the first tick, because Update follows it unchecked. Once the
        // victim is gone the pointer dangles, so the test runs a single tick.
        GameObject* victim;
        bool sawAliveAfterDestroy = false;
        void Update() override {
            engine().Destroy(*victim);
            // The lookup goes by id right after Destroy and still succeeds, because removal waits
            // until the tick ends.
            sawAliveAfterDestroy = engine().Find(victim->id()) != nullptr;
        }
    };
    // The killer sits on an object outside the doomed tree, so its result can still be read after
    // the tick.
    auto& killer = e.CreateObject("k").AddComponent<Killer>();
    killer.victim = &parent;
    e.Step();
    EXPECT_TRUE(killer.sawAliveAfterDestroy);
    // The reference was taken to the child while Destroy named the parent, so reading empty shows
    // that the child went along.
    EXPECT_FALSE(ref);
    EXPECT_EQ(e.FindByName("p"), nullptr);
    EXPECT_EQ(j.calls.back(), "c.OnDestroy");
}

TEST(Engine, TemplateAwakesAfterTheWholeObjectIsBuilt) {
    Engine e;
    struct NeedsSibling : Component {
        bool found = false;
        void Awake() override { found = gameObject().GetComponent<Animator>() != nullptr; }
    };
    e.RegisterTemplate("thing", [](GameObject& o) {
        o.tag = "Thing";
        // Added before the Animator on purpose: its Awake can find the sibling only if awaking
        // waits until the builder has returned.
        o.AddComponent<NeedsSibling>();
        o.AddComponent<Animator>();
    });
    GameObject* o = e.Instantiate("thing", {1, 2, 3});
    ASSERT_NE(o, nullptr);
    EXPECT_TRUE(o->GetComponent<NeedsSibling>()->found);
    EXPECT_EQ(o->transform().position(), glm::vec3(1, 2, 3));
    EXPECT_EQ(e.FindWithTag("Thing"), o);

    LogCapture log;
    // An unknown name gives a null pointer and a log line, not an exception, so callers have to
    // check the result.
    EXPECT_EQ(e.Instantiate("nothing"), nullptr);
    EXPECT_TRUE(log.Contains("No template named \"nothing\""));
}

// A second builder of one name would silently shadow the first: it is refused, loudly.
TEST(Engine, ASecondTemplateOfOneNameIsRefusedAndTheFirstStays) {
    Engine e;
    e.RegisterTemplate("pool", [](GameObject& o) { o.tag = "First"; });
    LogCapture log;
    EXPECT_THROW(e.RegisterTemplate("pool", [](GameObject& o) { o.tag = "Second"; }),
                 std::logic_error);
    EXPECT_TRUE(log.Contains("Template \"pool\" is registered twice"));
    // Building from the name after the refusal proves that the failed registration left the first
    // builder in place.
    GameObject* o = e.Instantiate("pool");
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->tag, "First");
}

TEST(Engine, SceneLoadKeepsOnlySurvivorsAndTheirChildren) {
    Engine e;
    int builds = 0;
    e.RegisterScene(0, "Menu", [&](Engine& en) {
        ++builds;
        en.CreateObject("menuThing");
    });
    e.RegisterScene(1, "GameScene", [](Engine& en) { en.CreateObject("gameThing"); });
    e.LoadScene("Menu");
    GameObject& keeper = e.CreateObject("keeper");
    keeper.survivesSceneLoads = true;
    GameObject& kept = e.CreateObject("keptChild");
    kept.SetParent(&keeper);
    std::vector<int> loaded;
    // The listener is added after the first Menu load, so that load is missing from the list
    // although it counts in builds.
    e.OnSceneLoaded([&](int i) { loaded.push_back(i); });

    e.LoadScene(1);
    EXPECT_EQ(e.activeSceneName(), "GameScene");
    EXPECT_EQ(e.FindByName("menuThing"), nullptr);
    EXPECT_NE(e.FindByName("keeper"), nullptr);
    EXPECT_NE(e.FindByName("keptChild"), nullptr);
    EXPECT_NE(e.FindByName("gameThing"), nullptr);

    e.LoadScene(0);
    e.ReloadScene();
    // The menu was built by the load by name, the load by index and the reload.
    EXPECT_EQ(builds, 3);
    EXPECT_EQ(loaded, (std::vector<int>{1, 0, 0}));
    // A reload clears the old menuThing before building a new one; otherwise the count would be 4.
    EXPECT_EQ(e.objectCount(), 3u);  // keeper, keptChild, menuThing
}

TEST(Engine, SceneLoadRequestedInATickHappensAtItsEnd) {
    Engine e;
    e.RegisterScene(0, "Menu", [](Engine&) {});
    e.RegisterScene(1, "GameScene", [](Engine& en) { en.CreateObject("g"); });
    e.LoadScene(0);
    // Starts as true so that the false checked below can come only from the component having run.
    bool loadedAtOnce = true;
    struct Loader : Component {
        bool* seen;
        void Update() override {
            // The request returns with the old scene still active, so the rest of this Update
            // keeps working in the scene it started in.
            engine().LoadScene(1);
            *seen = engine().activeSceneIndex() == 1;
        }
    };
    e.CreateObject("loader").AddComponent<Loader>().seen = &loadedAtOnce;
    e.Step();
    EXPECT_FALSE(loadedAtOnce);
    EXPECT_EQ(e.activeSceneIndex(), 1);
}

TEST(Engine, FindsComponentsAndSkipsInactive) {
    Engine e;
    auto& a = e.CreateObject("a").AddComponent<Animator>();
    GameObject& b = e.CreateObject("b");
    b.AddComponent<Animator>();
    b.SetActive(false);
    EXPECT_EQ(e.FindComponent<Animator>(), &a);
    EXPECT_EQ(e.FindComponents<Animator>().size(), 1u);
    // Passing true includes components on inactive objects; by default b's animator is left out.
    EXPECT_EQ(e.FindComponents<Animator>(true).size(), 2u);
}

TEST(Transform, SetParentKeepsWorldPositionAndRotation) {
    Engine e;
    GameObject& parent = e.CreateObject("p");
    parent.transform().localPosition = {10, 0, 5};
    parent.transform().SetYaw(90);
    GameObject& child = e.CreateObject("c");
    child.transform().localPosition = {11, 1, 5};
    child.SetParent(&parent);
    EXPECT_NEAR(child.transform().position().x, 11, 1e-5);
    EXPECT_NEAR(child.transform().position().y, 1, 1e-5);
    // The child keeps its world yaw of 0 under a parent turned by 90, so its local rotation must
    // have been changed to make up for it.
    EXPECT_NEAR(child.transform().yaw(), 0, 1e-3);
    // One unit right of the parent is one unit along its local +Z after a quarter turn.
    EXPECT_NEAR(child.transform().localPosition.z, 1, 1e-5);
    parent.transform().localPosition += glm::vec3(0, 0, 2);
    // The child follows its parent after joining: world z was 5 and the parent moved by 2, giving
    // 7.
    EXPECT_NEAR(child.transform().position().z, 7, 1e-5);
}

TEST(Transform, YawMatchesForwardDirection) {
    struct Case {
        float yaw;
        glm::vec3 forward;
    };
    for (const Case& c :
         {Case{0, {0, 0, 1}}, Case{90, {1, 0, 0}}, Case{180, {0, 0, -1}}, Case{270, {-1, 0, 0}}}) {
        Engine e;
        GameObject& o = e.CreateObject("o");
        o.transform().SetYaw(c.yaw);
        EXPECT_NEAR(glm::distance(o.transform().forward(), c.forward), 0, 1e-5) << c.yaw;
        // Yaw reads back in the range it was set in: a three-quarter turn gives 270, not -90.
        EXPECT_NEAR(o.transform().yaw(), c.yaw, 1e-3);
    }
}

TEST(Engine, HooksRunInTheirPhases) {
    Engine e;
    std::vector<std::string> order;
    // The hooks are added out of phase order, so the expected list can come only from the phases
    // and not from the order of registration.
    e.AddHook(Phase::NetSend, [&] { order.push_back("send"); });
    e.AddHook(Phase::Input, [&] { order.push_back("input"); });
    const auto id = e.AddHook(Phase::LateUpdate, [&] { order.push_back("late"); });
    e.AddHook(Phase::NetReceive, [&] { order.push_back("receive"); });
    e.Step();
    e.RemoveHook(id);
    e.Step();
    EXPECT_EQ(order, (std::vector<std::string>{"input", "receive", "late", "send", "input",
                                               "receive", "send"}));
    EXPECT_EQ(e.time().frameCount, 2);
    // Each Step advances the clock by a fixed 1/60 s, whatever the real time taken.
    EXPECT_NEAR(e.time().time, 2.0 / 60.0, 1e-6);
}

// The rule for holding another object's component: through a ComponentRef, which reads as empty
// from the moment that object is destroyed - in the same tick, in a holder's own OnDestroy, after
// a scene load - and never reaches freed memory (the sanitizers watch these tests).
struct Greeter {
    virtual ~Greeter() = default;
    virtual int Greet() const = 0;
};
struct Friendly : Component, Greeter {
    int Greet() const override { return 7; }
};
struct Holder : Component {
    ComponentRef<Friendly> other;
    // A plain copy for comparing addresses. It is refreshed in each Update and must not be
    // followed, since it does not empty itself as the reference does.
    Friendly* seenInTick = nullptr;
    bool* sawItOnDestroy = nullptr;  // where OnDestroy tells whether other still read as alive
    void Update() override { seenInTick = other; }
    void OnDestroy() override {
        if (sawItOnDestroy) *sawItOnDestroy = other != nullptr;
    }
};

TEST(ComponentRef, ReadsEmptyOnceItsObjectIsDestroyed) {
    Engine e;
    GameObject& parent = e.CreateObject("parent");
    GameObject& child = e.CreateObject("child");
    child.SetParent(&parent);
    Friendly& friendly = child.AddComponent<Friendly>();
    const ComponentRef<Friendly> ref = &friendly;
    // The reference is typed by the interface yet tracks the component behind it, so it also
    // empties when the object is destroyed.
    const ComponentRef<Greeter> greeter = &friendly;  // an interface a component implements
    EXPECT_EQ(ref.get(), &friendly);
    EXPECT_EQ(greeter->Greet(), 7);
    EXPECT_EQ(ComponentRef<Friendly>().get(), nullptr);
    EXPECT_EQ(ComponentRef<Friendly>(nullptr).get(), nullptr);

    Holder& holder = e.CreateObject("holder").AddComponent<Holder>();
    holder.other = &friendly;
    e.Step();
    EXPECT_EQ(holder.seenInTick, &friendly);
    // Destroyed in a tick (through its parent): empty at once, though it goes only at the end.
    e.AddHook(Phase::Input, [&, once = true]() mutable {
        // The flag lets the hook destroy the parent once; in a later tick the captured reference
        // would point to an object already gone. Input comes before the update pass, so the
        // holder's Update in this same tick already sees null.
        if (std::exchange(once, false)) e.Destroy(parent);
    });
    e.Step();
    EXPECT_EQ(holder.seenInTick, nullptr);
    EXPECT_EQ(ref.get(), nullptr);
    EXPECT_EQ(greeter.get(), nullptr);
    EXPECT_FALSE(ref);
}

TEST(ComponentRef, AHolderGoingInTheSameBatchOrSurvivingASceneLoadSeesItEmpty) {
    Engine e;
    e.RegisterScene(0, "Menu", [](Engine&) {});
    e.RegisterScene(1, "GameScene", [](Engine& en) {
        Friendly& f = en.CreateObject("friendly").AddComponent<Friendly>();
        en.CreateObject("holder").AddComponent<Holder>().other = &f;
    });
    GameObject& keeper = e.CreateObject("keeper");
    keeper.survivesSceneLoads = true;
    Holder& survivor = keeper.AddComponent<Holder>();
    e.LoadScene(1);
    Holder& holder = *e.FindByName("holder")->GetComponent<Holder>();
    // Starts as true, so false proves that OnDestroy ran and found the reference empty.
    bool holderSawIt = true;
    holder.sawItOnDestroy = &holderSawIt;
    survivor.other = holder.other;
    // One tick lets the survivor see the live component first; without it the null at the end
    // would prove nothing.
    e.Step();
    EXPECT_NE(survivor.seenInTick, nullptr);
    e.LoadScene(0);
    // The holder itself is gone by now, which is why its answer was written to a local variable
    // outside it.
    EXPECT_FALSE(holderSawIt) << "the holder and the component it holds went in one batch";
    EXPECT_EQ(survivor.other.get(), nullptr);
    e.Step();
    EXPECT_EQ(survivor.seenInTick, nullptr);
}

// The tick visits only what updates or runs routines, in the order of a walk over every object:
// creation order, then each object's components in the order they were added - a component
// added later to an older object still comes before newer objects. Replays depend on it.
TEST(Engine, UpdatesAndRoutinesKeepTheOrderOfAWalkOverEveryObject) {
    Journal j;  // outlives the engine: OnDestroy writes to it
    Engine e;
    GameObject& a = e.CreateObject("a");
    a.AddComponent<Recorder>(j, "a1");
    GameObject& b = e.CreateObject("b");
    b.AddComponent<Recorder>(j, "b1");
    struct Quiet : Component {};
    e.CreateObject("quiet").AddComponent<Quiet>();  // the base Update: visited once
    e.Step();
    // Added after b1 exists, so a list kept in order of adding would put a2 last; the expected
    // order has it between a1 and b1.
    a.AddComponent<Recorder>(j, "a2");
    e.Step();
    j.calls.clear();
    e.Step();
    EXPECT_EQ(j.calls, (std::vector<std::string>{"a1.Update", "a2.Update", "b1.Update"}));

    // An object's activity is read when the walk reaches it: switched off by its own first
    // component, its second one still updates in that tick.
    struct SwitchOff : Component {
        void Update() override { gameObject().SetActive(false); }
    };
    GameObject& c = e.CreateObject("c");
    c.AddComponent<SwitchOff>();
    c.AddComponent<Recorder>(j, "c2");
    j.calls.clear();
    e.Step();
    // Starts come before every Update of the tick, so c2.Start leads the list although its object
    // is the newest. Object c was still active then, and it was switched off only when the walk
    // reached it.
    EXPECT_EQ(j.calls, (std::vector<std::string>{"c2.Start", "a1.Update", "a2.Update", "b1.Update",
                                                 "c2.Update"}));
    j.calls.clear();
    e.Step();
    EXPECT_EQ(j.calls, (std::vector<std::string>{"a1.Update", "a2.Update", "b1.Update"}));
}

TEST(Engine, ARoutineStartedInTheRoutinePhaseRunsOnInItIfItsObjectComesLater) {
    std::vector<std::string> log;
    struct Runner : Component {
        std::vector<std::string>* log = nullptr;
        std::string label;
        Routine Step() {
            // The part before the first co_await runs inside StartRoutine itself, so this line is
            // logged at once, even for an object the walk has already passed.
            log->push_back(label + " starts");
            co_await NextTick();
            log->push_back(label + " resumes");
        }
    };
    struct Starter : Component {
        std::vector<Runner*> others;
        Routine Go() {
            co_await NextTick();
            // This runs while the routine walk stands at the starter, with one target created
            // before it and one after.
            for (Runner* r : others) r->StartRoutine(r->Step());
        }
    };
    Engine e;
    Runner& before = e.CreateObject("before").AddComponent<Runner>();
    Starter& starter = e.CreateObject("starter").AddComponent<Starter>();
    Runner& after = e.CreateObject("after").AddComponent<Runner>();
    before.log = after.log = &log;
    before.label = "before";
    after.label = "after";
    starter.others = {&before, &after};
    // Go runs up to its co_await here, outside any tick, and resumes in the routine phase of the
    // first Step.
    starter.StartRoutine(starter.Go());
    e.Step();
    // The walk still has to reach after, so it resumes in the same tick. It has already passed
    // before, whose second half waits for the next Step.
    EXPECT_EQ(log, (std::vector<std::string>{"before starts", "after starts", "after resumes"}));
    e.Step();
    EXPECT_EQ(log.back(), "before resumes");
    // Routines that have run to their end no longer count as running, the starter's own included.
    EXPECT_EQ(before.runningRoutines() + after.runningRoutines() + starter.runningRoutines(), 0u);
}

}  // namespace
}  // namespace quarrow
