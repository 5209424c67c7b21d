// A look at the heads-up display in a window (not a test): a quick-play game, with the round
// banner or the game-over screen brought on at a chosen frame.
//   scripts/with-display build/h1rel/tests/hud/hud_showcase --show gameover --after 600
//     --screenshot /tmp/gameover.png
#include <algorithm>

#include <CLI/CLI.hpp>

#include "enemies/EnemySpawning.h"
#include "hud/InGameCanvas.h"
#include "items/ItemHooks.h"
#include "match/InGameManager.h"
#include "netmodel/PlayerState.h"
#include "platform/core/Animator.h"
#include "platform/core/Engine.h"
#include "platform/sdl/GameWindow.h"
#include "scenes/QuickPlay.h"
#include "scenes/Scenes.h"

using namespace quarrow;

int main(int argc, char** argv) {
    std::string screenshot, show = "play";
    int after = 400, at = 240, map = 0, round = 1;
    float freeze = -1.0f;
    bool night = false;
    int width = 1280, height = 720;
    CLI::App app{"heads-up display showcase"};
    app.add_option("--screenshot", screenshot);
    app.add_option("--after", after, "frames before the screenshot");
    app.add_option("--show", show,
                   "play, messages, banner, mapchange, gameovertext, gameover or achievements");
    app.add_option("--at", at, "frame at which the banner or game over starts");
    app.add_option("--round", round, "the round reached before it");
    app.add_option("--map", map);
    app.add_flag("--night", night);
    app.add_option("--width", width);
    app.add_option("--height", height);
    app.add_option("--freeze", freeze, "seconds after --at: stop the banner and fade there");
    CLI11_PARSE(app, argc, argv);

    Engine engine;
    RegisterScenes(engine);
    if (!StartQuickPlay(engine, {.map = map, .time = night ? TimeOfDay::Night : TimeOfDay::Day}))
        return 1;
    // The window may run several ticks per rendered frame: freezing the clips keeps the moment.
    engine.AddHook(Phase::LateUpdate, [&engine, at, freeze] {
        InGameCanvas* canvas = engine.FindComponent<InGameCanvas>();
        if (!canvas || freeze < 0.0f || engine.time().frameCount != at + int(freeze * 60.0f))
            return;
        canvas->roundNumberAnimator->speed = 0.0f;
        canvas->gameOverTextAnimator->speed = 0.0f;
        if (Animator* fade = canvas->fadeToBlackGO->GetComponent<Animator>()) fade->speed = 0.0f;
    });
    engine.AddHook(Phase::LateUpdate, [&engine, show, at, round] {
        if (engine.time().frameCount != at) return;
        InGameCanvas* canvas = engine.FindComponent<InGameCanvas>();
        EnemySpawning* spawning = EnemySpawning::Find(engine);
        GameObject* m = engine.FindWithTag("InGameManager");
        InGameManager* manager = m ? m->GetComponent<InGameManager>() : nullptr;
        if (!canvas || !spawning || !manager || manager->players.empty()) return;
        spawning->initialSpawnDelay = 1e9f;  // a quiet screen
        // A map change comes after round 1 at the earliest.
        const int before = show == "mapchange" ? std::max(round, 2) : round;
        canvas->roundDisplay = before;
        if (show == "banner" || show == "mapchange") {
            if (show == "mapchange") {
                // The round before the change: its banner's middle turns the number red.
                spawning->mapChangeRef = spawning->mapChangeRound - 1;
                spawning->state().SetCurrentRound(before);
            }
            canvas->ChangeRound();
            spawning->state().SetCurrentRound(before + 1);
        } else if (show == "messages") {
            for (const char* m : {"Player's SMG is now level 3", "Ann joined as a spectator"}) {
                SpawnPowerUpTextEvent e;
                e.message = m;
                e.Send(engine);
            }
            ItemHooks::Of(engine).showTileObstructed();
            ItemHooks::Of(engine).storeLine = {"Press E to buy the Shotgun for $1,500", true};
        } else if (show == "gameover" || show == "achievements" || show == "gameovertext") {
            if (show == "gameovertext") canvas->gameOverTextDuration = 1e6f;  // the text stays
            PlayerState* p = InGameManager::StateOf(manager->players.front().get());
            p->SetScore(12840);
            p->SetNumKills(187);
            p->SetDeaths(1);
            p->SetIsDead(true);
        }
    });
    // The achievements page, once the scoreboard is up.
    bool switched = false;  // hooks are copied when they run: the flag lives out here
    engine.AddHook(Phase::LateUpdate, [&engine, show, &switched] {
        InGameCanvas* canvas = engine.FindComponent<InGameCanvas>();
        if (show != "achievements" || switched || !canvas || !canvas->scoreboard.shown) return;
        canvas->SwitchScoreboardDisplay();
        switched = true;
    });
    WindowRunOptions w;
    w.screenshot = screenshot;
    w.afterFrames = after;
    w.audio = false;
    w.size = glm::ivec2(width, height);
    return RunWindowed(engine, w);
}
