// A look at the weapons and items in a window: the showroom with the items' models, or (with
// --fight) a player holding each weapon in turn among zombies, a sentry gun and a barricade.
//   scripts/with-display build/items/tests/items/items_showcase --screenshot out.png --after 120
#include <CLI/CLI.hpp>

#include "enemies/EnemyConfig.h"
#include "items/Shooting.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/InputState.h"
#include "platform/sdl/GameWindow.h"
#include "scenes/QuickPlay.h"
#include "scenes/Scenes.h"
#include "scenes/Showroom.h"

using namespace quarrow;

int main(int argc, char** argv) {
    std::string screenshot;
    int after = 60, map = 1, weapon = 0;
    bool fight = false, drops = false;
    int focus = 0;
    CLI::App app{"items showcase"};
    app.add_option("--screenshot", screenshot);
    app.add_option("--after", after);
    app.add_flag("--fight", fight);
    app.add_flag("--drops", drops, "with --fight: every power-up dropped in front of the player");
    app.add_option("--map", map);
    app.add_option("--weapon", weapon);
    app.add_option("--focus", focus, "showroom: step right to the model this far along");
    CLI11_PARSE(app, argc, argv);

    Engine engine;
    RegisterScenes(engine);  // every template, the items' among them
    WindowRunOptions w;
    w.screenshot = screenshot;
    w.afterFrames = after;
    w.audio = false;
    w.size = glm::ivec2(1280, 720);
    if (!fight) {
        engine.LoadScene(kShowroomScene);
        // Taps the right arrow once for each step of focus, starting at frame 5: down on odd
        // frames, up on even ones. A focus of 2 covers frames 5 to 8, which gives down, up, down,
        // up. The release between taps is what makes each one a new press.
        engine.AddHook(Phase::LateUpdate, [&engine, focus] {
            const auto f = engine.time().frameCount;
            InputState* in = engine.Get<InputState>();
            if (in && f >= 5 && f < 5 + 2 * focus) in->PushKey(Key::RightArrow, f % 2 == 1);
        });
        return RunWindowed(engine, w);
    }
    if (!StartQuickPlay(engine, {.map = map})) return 1;
    if (drops)
        engine.AddHook(Phase::LateUpdate, [&engine] {
            GameObject* p = engine.FindWithTag("Player");
            // Runs on every frame but acts on frame 20 alone, so the power-ups are dropped once.
            if (!p || engine.time().frameCount != 20) return;
            const glm::vec3 at = p->transform().position();
            // The row starts 5.25 to one side and advances by 1.5, while the distance ahead
            // alternates between 2 and 3, so that neighbours do not hide each other.
            for (std::size_t i = 0; i < kPowerupTemplates.size(); ++i)
                engine.Instantiate(kPowerupTemplates[i], at + glm::vec3(-5.25f + 1.5f * float(i),
                                                                        0.0f, 2.0f + float(i % 2)));
        });
    // Hold fire with the chosen weapon from the first frame on.
    engine.AddHook(Phase::LateUpdate, [&engine, weapon] {
        // Looked up again on each frame instead of being kept, and the hook does nothing on a
        // frame that has no player or no Shooting component.
        GameObject* p = engine.FindWithTag("Player");
        Shooting* s = p ? p->GetComponent<Shooting>() : nullptr;
        if (!s) return;
        for (Weapons& e : s->weaponManager) e.unlocked = true;
        if (s->state().ActiveWeapon() != weapon) s->state().SetActiveWeapon(weapon);
        // Topped up to 50 whenever fewer than 5 are left, so the weapon never runs dry during a
        // long look.
        if (s->ActiveSlot().WeaponAmmo() < 5) s->ActiveSlot().SetWeaponAmmo(50);
        // One degree per frame, a full turn every 360 frames.
        p->transform().SetYaw(float(engine.time().frameCount % 360));  // sweep round
        // The key goes down on frame 30 and is not released by this hook, so fire stays held from
        // then on.
        if (InputState* in = engine.Get<InputState>(); in && engine.time().frameCount == 30)
            in->PushKey(Key::Space, true);
        if (engine.time().frameCount % 30 == 0)
            Log::Infof("frame {}: {} ammo {}", engine.time().frameCount,
                       s->ActiveSlot().WeaponName(), s->ActiveSlot().WeaponAmmo());
    });
    return RunWindowed(engine, w);
}
