// The weapons' costs in the real game scene (quick play on a fixed map, every template real):
// one shotgun shot (six rays) into a crowd, one grenade blast among 200 enemies, and a host
// tick with 20 sentry guns tracking 100 enemies.
#include <benchmark/benchmark.h>

#include "enemies/EnemyHealth.h"
#include "items/Grenade.h"
#include "items/Shooting.h"
#include "match/InGameManager.h"
#include "net/NetSession.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "scenes/QuickPlay.h"
#include "scenes/Scenes.h"

namespace quarrow {
namespace {

// Measures single weapon actions and whole host ticks in the real quick-play scene, each benchmark
// on a Game of its own. Game's constructor starts the scene and steps it before looking up the
// manager, the player and the weapons, since they must exist by then. Crowd adds enemies that
// outlast the run, and the timed loop begins only after that. The two tick benchmarks share the
// same crowd and warm-up, so the difference between them is what the guns add.
struct Game {
    Game() {
        Log::SetPrintEnabled(false);
        Random::Seed(3);
        RegisterScenes(engine);
        engine.RegisterTemplate("BenchZombie", [](GameObject& o) {
            o.tag = "Enemy";
            Collider::AddCircle(o, 0.4f);
            o.AddComponent<Rigidbody>().linearDamping = 8.0f;
            o.AddComponent<EnemyHealth>();
        });
        StartQuickPlay(engine, {.map = 1});
        engine.Step(5);
        engine.FindWithTag("InGameManager")->GetComponent<InGameManager>()->startGameDelay = 1e9f;
        player = engine.FindWithTag("Player");
        weapons = player->GetComponent<Shooting>();
        net = engine.Get<NetSession>();
    }
    // n enemies that never die, on a ring of this radius around a point.
    void Crowd(int n, glm::vec3 centre, float radius) {
        for (int i = 0; i < n; ++i) {
            const float a = 6.2831853f * float(i) / float(n);
            // Spreads the enemies over seven distances instead of one circle: i % 7 runs from 0 to
            // 6, so r goes from 0.3 to 1.0 of the radius. With radius 4 that is 1.2 for i = 0 and
            // 4.0 for i = 6.
            const float r = radius * (0.3f + 0.7f * float(i % 7) / 6.0f);
            GameObject* z = net->Instantiate(
                "BenchZombie", centre + glm::vec3(std::sin(a) * r, 0, std::cos(a) * r));
            // Near 1e9 neighbouring floats are 64 apart, so subtracting 10 rounds back to the same
            // value.
            z->GetComponent<EnemyHealth>()->state().SetEnemyHealth(1e9f);
        }
        engine.Step();
    }
    Engine engine;
    GameObject* player = nullptr;
    Shooting* weapons = nullptr;
    NetSession* net = nullptr;
};

void BM_ShotgunShotIntoACrowd(benchmark::State& st) {
    Game g;
    g.Crowd(100, g.player->transform().position() + glm::vec3(0, 0, 5), 4.0f);
    const int shotgun = g.weapons->WeaponIndex("Shotgun");
    g.weapons->state().SetActiveWeapon(shotgun);
    for (auto _ : st) {
        // Refilled on each pass so that the ammo cannot run out however many passes are timed; the
        // refill is part of the measured time.
        g.weapons->Slot(shotgun).SetWeaponAmmo(100);
        g.weapons->Shoot(shotgun);
    }
    st.SetLabel("6 rays, 100 enemies");
}
BENCHMARK(BM_ShotgunShotIntoACrowd)->Unit(benchmark::kMicrosecond);

void BM_GrenadeBlastAmong200Enemies(benchmark::State& st) {
    Game g;
    const glm::vec3 centre = g.player->transform().position() + glm::vec3(0, 0, 8);
    g.Crowd(200, centre, 3.0f);
    for (auto _ : st) {
        // Each pass needs a fresh grenade, so creating it and setting it up is timed together with
        // the blast.
        GameObject* o = g.engine.Instantiate("Grenade", centre);
        Grenade& grenade = *o->GetComponent<Grenade>();
        grenade.InitializeExplosive(g.weapons, 1, 1.0f);
        // Reaches past the crowd's outermost distance of 3.0, so all 200 enemies were placed
        // inside it.
        grenade.radius = 3.2f;
        grenade.damage = 10.0f;
        grenade.Explode(centre);  // destroyed at once (between ticks)
    }
    st.SetLabel("one sphere, 200 enemy colliders");
}
BENCHMARK(BM_GrenadeBlastAmong200Enemies)->Unit(benchmark::kMicrosecond);

void BM_HostTickWith20SentryGuns(benchmark::State& st) {
    Game g;
    const glm::vec3 centre = g.player->transform().position();
    for (int i = 0; i < 20; ++i) {
        // The guns stand 18 degrees apart and 3 units out, amid enemies placed 1.8 to 6 units from
        // the same centre.
        const float a = 6.2831853f * float(i) / 20.0f;
        g.net->Instantiate("Sentry_Gun",
                           centre + glm::vec3(std::sin(a) * 3.0f, -1.0f, std::cos(a) * 3.0f));
    }
    g.Crowd(100, centre, 6.0f);
    g.engine.Step(10);
    for (auto _ : st) g.engine.Step();
    st.SetLabel("20 guns, 100 enemies, whole tick");
}
BENCHMARK(BM_HostTickWith20SentryGuns)->Unit(benchmark::kMicrosecond);

void BM_HostTickWithoutItems(benchmark::State& st) {
    Game g;
    g.Crowd(100, g.player->transform().position(), 6.0f);
    g.engine.Step(10);
    for (auto _ : st) g.engine.Step();
    st.SetLabel("the same tick without the guns, for comparison");
}
BENCHMARK(BM_HostTickWithoutItems)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quarrow
