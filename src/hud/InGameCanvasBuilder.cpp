/*
 * Assembles the in-game canvas as a tree of game objects, with animators loaded from the HUD data
 * and components bound to them. BuildInGameCanvas creates and configures the canvas first, because
 * the helpers hang their objects under it and store pointers back into it. The game-over and
 * drawing code later reaches the animators and objects through those pointers. The root is
 * switched off last, once everything is attached.
 */
#include "hud/InGameCanvasBuilder.h"

#include "hud/EscapeToExitAnim.h"
#include "hud/FadeToBlack.h"
#include "hud/GameOverText.h"
#include "hud/HudData.h"
#include "hud/InGameCanvas.h"
#include "hud/RoundNumber.h"
#include "hud/TextPopup.h"
#include "match/InGameManager.h"
#include "platform/core/Animator.h"
#include "platform/core/Engine.h"
#include "player/InterfaceSpecs.h"

namespace quarrow {
namespace {
GameObject& Child(GameObject& parent, const char* name) {
    GameObject& o = parent.engine().CreateObject(name);
    o.SetParent(&parent, false);
    return o;
}

// Clips are looked up by name in the HUD data, and code that later restarts one must use the same
// name.
Animator& AnimatorWith(GameObject& o, const HudData& d, std::initializer_list<const char*> clips) {
    Animator& a = o.AddComponent<Animator>();
    for (const char* name : clips) a.AddClip(d.Clip(name));
    return a;
}

// One animator serves two users: RoundNumber is bound to it, while the canvas keeps its address to
// reset its speed at game over and to read the banner's pose when drawing.
void BuildRoundNumber(InGameCanvas& canvas, const HudData& d) {
    GameObject& o = Child(canvas.gameObject(), "RoundNumber");
    Animator& a = AnimatorWith(o, d, {"RoundNumberChange", "RoundNumberMapChange"});
    RoundNumber& r = o.AddComponent<RoundNumber>();
    r.inGameCanvas = &canvas;
    r.Bind(a);
    canvas.roundNumberAnimator = &a;
}

void BuildGameOverText(InGameCanvas& canvas, const HudData& d) {
    GameObject& o = Child(canvas.gameObject(), "GameOverText");
    Animator& a = AnimatorWith(o, d, {"GameOverGrowIn", "GameOverFadeOut"});
    GameOverText& t = o.AddComponent<GameOverText>();
    t.text.rect = ui::RectLayout::At({0.5f, 0.5f}, {0, -40}, {1600, 230});
    t.text.text = "<b>" + d.gameOverText + "</b>";
    t.text.fontSize = 180;
    t.text.horizontal = ui::Align::Centre;
    t.text.gradient = d.gameOverGradient;
    t.Bind(a);
    canvas.gameOverTextGO = &o;
    canvas.gameOverTextAnimator = &a;
    // Stays off until the game-over sequence activates it; a revive switches it off again.
    o.SetActive(false);
}

void BuildFade(InGameCanvas& canvas, const HudData& d) {
    GameObject& o = Child(canvas.gameObject(), "FadeToBlack");
    Animator& a = AnimatorWith(o, d, {"FadeToBlack", "FadeToTransparent"});
    o.AddComponent<FadeToBlack>().Bind(a);
    canvas.fadeToBlackGO = &o;
    o.SetActive(false);
}

// Uses two objects so that the hint can be hidden alone: EscapeToExitAnim sits on the outer one,
// which stays active here, and holds a pointer to the inner one.
void BuildEscapeHint(InGameCanvas& canvas, const HudData& d) {
    GameObject& o = Child(canvas.gameObject(), "EscapeToExit");
    GameObject& hint = Child(o, "EscapeToExitText");
    TextPopup& popup = hint.AddComponent<TextPopup>();
    popup.animator = &AnimatorWith(hint, d, {"TextPopup"});
    // Read once while building, so the position and the wording are picked together for the same
    // kind of interface.
    const bool touch = TouchInterface::On(canvas.engine());
    // The touch controls hold the bottom of the screen: there the hint sits under the player.
    popup.text.rect = touch ? ui::RectLayout::At({0.5f, 0.5f}, {0, 170}, {1400, 50})
                            : ui::RectLayout::At({0.5f, 1}, {0, -64}, {1400, 50});
    popup.text.text = touch ? d.escapeHintTouchText : d.escapeHintText;
    popup.text.fontSize = 32;
    popup.text.horizontal = ui::Align::Centre;
    popup.text.colour = {1.0f, 1.0f, 1.0f, 0.9f};
    hint.SetActive(false);
    EscapeToExitAnim& anim = o.AddComponent<EscapeToExitAnim>();
    anim.escapeToExitGO = &hint;
    anim.animLength = d.escapeHintLength;
}
}  // namespace

InGameCanvas& BuildInGameCanvas(Engine& engine, InGameManager& manager) {
    const HudData& d = HudDataOf(engine);
    GameObject& root = engine.CreateObject("InGameCanvas");
    InGameCanvas& canvas = root.AddComponent<InGameCanvas>();
    canvas.Configure(d);
    canvas.inGameManager = &manager;
    BuildRoundNumber(canvas, d);
    BuildGameOverText(canvas, d);
    BuildFade(canvas, d);
    // This child has an animator and no component of its own: the canvas plays the bounce when an
    // achievement is added and the idle clip when the page is switched.
    canvas.scoreboardSwitchAnimator =
        &AnimatorWith(Child(root, "ScoreboardSwitch"), d, {"FadeInToBounce", "ExitButtonIdle"});
    BuildEscapeHint(canvas, d);
    // The manager receives the root object, while the caller gets the canvas component on it.
    manager.inGameCanvas = &root;
    root.SetActive(false);
    return canvas;
}

}  // namespace quarrow
