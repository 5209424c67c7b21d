/*
 * Keeps the in-play display current and runs the round banner, mostly as the target of hooks that
 * other game systems call. Awake publishes the hooks; Update then waits for wave spawning to be
 * found and refreshes the round, health, money and weapon texts from the local player's state.
 * NextRoundAnimations starts a banner and ChangeRound marks its middle, where the shown number
 * goes up. The two share roundDisplay, bannerChangedRound_ and the number's colour, so a banner
 * cut short still gets its round change.
 */
#include "hud/InGameCanvas.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "enemies/EnemyHooks.h"
#include "enemies/EnemySpawning.h"
#include "hud/HudHooks.h"
#include "hud/PowerUpInfo.h"
#include "items/ItemHooks.h"
#include "items/SentryGun.h"
#include "items/Shooting.h"
#include "match/InGameManager.h"
#include "match/IntersceneGlobal.h"
#include "match/LevelMaker.h"
#include "match/MatchHooks.h"
#include "net/NetSession.h"
#include "platform/core/Animator.h"
#include "platform/core/Log.h"
#include "platform/ui/NumberFormat.h"
#include "player/InterfaceSpecs.h"
#include "player/PlayerHealth.h"
#include "player/PlayerHooks.h"
#include "player/PlayerScore.h"
#include "player/PlayerSliders.h"

namespace quarrow {
namespace {
// The canvas whose hooks are set: a canvas going away clears them only if they are still its
// own (an Engine service).
struct CanvasSlot {
    // Not owned. ClearHooks resets it when the canvas it points to is destroyed.
    InGameCanvas* current = nullptr;
};

CanvasSlot& Slot(Engine& engine) {
    if (CanvasSlot* s = engine.Get<CanvasSlot>()) return *s;
    return engine.Provide(std::make_unique<CanvasSlot>());
}

std::string Number(int n) {
    return ui::FormatNumber(std::int64_t(n));
}
}  // namespace

// ---------------------------------------------------------------- hooks

void InGameCanvas::Awake() {
    LayOut();
    SetHooks();
}

// The lambdas capture this, so they must not outlive the canvas. A later canvas takes over by
// overwriting both the hooks and the slot.
void InGameCanvas::SetHooks() {
    Slot(engine()).current = this;
    MatchHooks& match = MatchHooks::Of(engine());
    match.beginGame = [this] { gameObject().SetActive(true); };
    match.endGameAnimations = [this] { EndGameAnimations(); };
    match.addSentryGun = [this](GameObject& s) { AddSentryGun(s); };
    match.removeSentryGun = [this](GameObject& s) { RemoveSentryGun(s); };
    EnemyHooks::Of(engine()).nextRoundAnimations = [this](int i) { NextRoundAnimations(i); };
    PlayerHooks& player = PlayerHooks::Of(engine());
    player.wireLocalPlayer = [this](GameObject& p) { WireLocalPlayer(p); };
    player.addAchievement = [this](const std::string& line) { AddAchievement(line); };
    ItemHooks::Of(engine()).showTileObstructed = [this] { ShowTileObstructed(); };
    ItemHooks::Of(engine()).showPurchaseRefused = [this](const std::string& why) {
        ShowPurchaseRefused(why);
    };
    HudHooks::Of(engine()).canvasRewardRevive = [this] { OnRewardRevive(); };
}

// Must mirror SetHooks: a hook set there and left out here would go on calling a destroyed canvas.
void InGameCanvas::ClearHooks() {
    CanvasSlot& slot = Slot(engine());
    if (slot.current != this) return;
    slot.current = nullptr;
    MatchHooks& match = MatchHooks::Of(engine());
    match.beginGame = nullptr;
    match.endGameAnimations = nullptr;
    match.addSentryGun = nullptr;
    match.removeSentryGun = nullptr;
    // Without a banner, wave spawning falls back to its own timing of the round change.
    EnemyHooks::Of(engine()).nextRoundAnimations = nullptr;
    PlayerHooks& player = PlayerHooks::Of(engine());
    player.wireLocalPlayer = nullptr;
    player.addAchievement = nullptr;
    ItemHooks::Of(engine()).showTileObstructed = nullptr;
    ItemHooks::Of(engine()).showPurchaseRefused = nullptr;
    HudHooks::Of(engine()).canvasRewardRevive = nullptr;
}

void InGameCanvas::OnDestroy() {
    ClearHooks();
}

void InGameCanvas::Configure(const HudData& data) {
    // Kept as a pointer, so data must outlive the canvas: the refusal time and the floating
    // messages still read through it after the texts and colours have been copied.
    data_ = &data;
    whiteGradientPlaceholder = data.whiteGradient;
    redGradient = data.redGradient;
    gameOverTextGrowDelay = data.gameOverTextGrowDelay;
    gameOverTextDuration = data.gameOverTextDuration;
    gameOverFadeOutDelay = data.gameOverFadeOutDelay;
    spectatingTMP.text = data.spectatingText;
    spectatingTMP.colour = data.spectatingColour;
    tileObstructedText = data.tileObstructedText;
    pickUpHintText = data.pickUpHintText;
    moneyTMP.colour = data.moneyColour;
    ammoDisplayTMP.colour = data.weaponColour;
    weaponStoresTMP.colour = data.storeLineColour;
    powerUpInfoPrefab.colour = data.floatingTextColour;
    tileObstructedTemplate.colour = data.tileObstructedColour;
    storeHintTMP.colour = data.storeHintColour;
    purchaseRefusedTMP.colour = data.purchaseRefusedColour;
    scoreboardTitle.text = "<b>" + data.gameOverText + "</b>";
    scoreboardTitle.gradient = data.gameOverGradient;
    // Comes after the gradients are assigned, because it copies the white one into the widget.
    SetRoundGradient(false);
}

void InGameCanvas::ShowPurchaseRefused(const std::string& reason) {
    purchaseRefusedTMP.text = reason;
    // A deadline in engine time: refused at 10 with 2.5 seconds, the text is due to go at 12.5.
    // Another refusal replaces the text and starts the time afresh.
    refusedUntil_ = engine().time().time + double(data_ ? data_->purchaseRefusedSeconds : 2.5f);
}

// Touch wins over a gamepad, and a gamepad over keys. The first "{key}", five characters long, is
// replaced: "[{key}] Buy" with key B becomes "[B] Buy". A text without it is returned as it is.
std::string InGameCanvas::StoreHintText(const HudData& data, std::string_view key, bool gamepad,
                                        bool touch) {
    std::string text =
        touch ? data.storeHintTouch : (gamepad ? data.storeHintGamepad : data.storeHintKeys);
    if (const auto at = text.find("{key}"); at != std::string::npos) text.replace(at, 5, key);
    return text;
}

void InGameCanvas::WireLocalPlayer(GameObject& player) {
    localPlayer = &player;
    playerScore = player.GetComponent<PlayerScore>();
    shootingScript = player.GetComponent<Shooting>();
    // Emptied first, so a player without PlayerSliders does not inherit the colours of the one
    // wired before.
    weaponLevelColors.clear();
    if (const PlayerSliders* sliders = player.GetComponent<PlayerSliders>())
        weaponLevelColors = sliders->textColor;
}

// ---------------------------------------------------------------- display

void InGameCanvas::Start() {
    intersceneGlobal = IntersceneGlobal::Find(engine());
    if (LevelMaker* maker = inGameManager ? inGameManager->levelMaker : nullptr) {
        const auto& levels = maker->premadeLevels;
        // The first premade level is taken as the random map's placeholder, whichever map is being
        // played.
        if (!levels.empty()) randomLevelPlaceholder = levels.front();
        // The index carried over from the previous scene wins over the manager's own. One outside
        // the list leaves currentMapName empty.
        const int map = intersceneGlobal ? intersceneGlobal->map : inGameManager->mapInt;
        if (map >= 0 && std::size_t(map) < levels.size())
            if (GameObject* level = levels[std::size_t(map)].get()) currentMapName = level->name;
    }
    if (!mobileUI)
        if (InterfaceSpecs* specs = engine().FindComponent<InterfaceSpecs>(true))
            mobileUI = specs->mobileUI;
}

bool InGameCanvas::IsSpectator() const {
    return inGameManager && inGameManager->isSpectator;
}

// Without a network session this peer counts as the host, so offline play also does the host's
// share, such as slowing the sentry guns.
bool InGameCanvas::IsHost() const {
    const NetSession* net = engine().Get<NetSession>();
    return !net || net->IsServer();
}

EnemySpawning* InGameCanvas::Spawning() {
    // Looked up each time: the entity goes with the session (a client whose host left).
    enemySpawning = EnemySpawning::Find(engine());
    return enemySpawning;
}

void InGameCanvas::Update() {
    if (!enemySpawning) {
        // A peer that joins a running match shows the round it joins in, red before a map change.
        if (EnemySpawning* es = Spawning()) {
            // The larger number wins, so a round already shown is not lowered: with 5 on display
            // and a state of 4, 5 stays.
            roundDisplay = std::max(roundDisplay, es->state().CurrentRound());
            SetRoundGradient(es->NextRoundChangesMap());
        }
        // The texts wait for the next frame, when enemySpawning is set. Until wave spawning is
        // found, each frame ends here after another try.
        return;
    }
    roundNumberTMP.text = "Round: " + Number(roundDisplay);
    if (IsSpectator()) {
        spectatingTMP.Show();
        // Repeated every frame, so an item that something else shows again is hidden at the next
        // update.
        for (ui::Widget* w : spectatorItemsToDeactivate) w->Hide();
        return;
    }
    UpdatePlayerDisplay();
}

void InGameCanvas::UpdateHealth(PlayerState& state) {
    const PlayerHealth* health = localPlayer ? localPlayer->GetComponent<PlayerHealth>() : nullptr;
    const float full = health ? health->maxHealth : 100.0f;
    const float now = state.PlayerHealth();
    // Must run once a frame, as it moves the flash and the beat on by deltaTime; a second call
    // would make both run too fast.
    hurt.Update(now, full, engine().time().deltaTime);
    // Rounded up, so a living player with 0.2 health reads 1 and not 0. Negative health reads 0.
    healthTMP.text = "Health: " + Number(int(std::ceil(std::max(now, 0.0f))));
    // Green while well, amber when it matters, red when one more bite may end it.
    const float f = now / std::max(full, 1.0f);
    // Both limits are strict: 60 of 100 is already amber, and 30 is already red.
    healthTMP.colour = f > 0.6f   ? glm::vec4(0.55f, 0.95f, 0.55f, 1.0f)
                       : f > 0.3f ? glm::vec4(1.0f, 0.8f, 0.35f, 1.0f)
                                  : glm::vec4(1.0f, 0.4f, 0.35f, 1.0f);
}

void InGameCanvas::UpdatePlayerDisplay() {
    // Wires the match manager's player when the wireLocalPlayer hook has not supplied one.
    if (!localPlayer && inGameManager && inGameManager->localPlayer)
        WireLocalPlayer(*inGameManager->localPlayer.get());
    if (!localPlayer || !shootingScript) return;
    PlayerState& state = shootingScript->state();
    UpdateHealth(state);
    // Prefixed in place: GCC 12 misreads "$" + text (and = "$") as an overlapping copy.
    std::string money = Number(state.Money());
    money.insert(0, 1, '$');
    moneyTMP.text = std::move(money);
    const int active = state.ActiveWeapon();
    // With no usable weapon index the weapon texts keep their last values; health and money are
    // already up to date by now.
    if (active < 0 || std::size_t(active) >= shootingScript->weaponManager.size()) return;
    const Weapons& w = shootingScript->weaponManager[std::size_t(active)];
    WeaponSlot slot = shootingScript->Slot(active);
    ammoDisplayTMP.text = w.name;
    const int level = slot.valid() ? slot.WeaponLevel() : 1;
    weaponLevelDisplayTMP.text = "Lv: " + Number(level);
    if (!weaponLevelColors.empty()) {
        // This runs every frame, so the flag holds the error to one log line per canvas.
        if (std::size_t(level) > weaponLevelColors.size() && !warnedLevelColour_) {
            Log::Errorf("No weapon level colour for level {} (the player's textColor has {})",
                        level, weaponLevelColors.size());
            warnedLevelColour_ = true;
        }
        // Level 1 takes entry 0. With three colours, level 5 is clamped to entry 2, the last one.
        const std::size_t k =
            std::size_t(std::clamp(level - 1, 0, int(weaponLevelColors.size()) - 1));
        weaponLevelDisplayTMP.colour = weaponLevelColors[k];
    }
    if (!w.upgradable) weaponLevelDisplayTMP.text.clear();
    // The Knife shows its name alone, and so does a weapon whose slot is not valid, since there is
    // no ammunition count to read.
    if (w.name != "Knife" && slot.valid())
        ammoDisplayTMP.text = w.name + ": " + Number(slot.WeaponAmmo());
}

// ---------------------------------------------------------------- round banner

void InGameCanvas::SetRoundGradient(bool red) {
    // Remembered as well as drawn: NextRoundAnimations reads it at the next banner to decide
    // whether to fade to black.
    roundNumberRed_ = red;
    roundNumberTMP.gradient = red ? redGradient : whiteGradientPlaceholder;
}

void InGameCanvas::NextRoundAnimations(int i) {
    // Called to refresh enemySpawning, which ShowRoundChange and the map check below read
    // directly.
    Spawning();
    // A round that ends before the last banner reached its middle: wave spawning has passed
    // that middle already; its display and the sentry guns' slowing still happen.
    if (!bannerChangedRound_) ShowRoundChange();
    // Cleared until this banner's own change. It starts out true, so the first banner of a match
    // has no earlier one to catch up on.
    bannerChangedRound_ = false;
    // The banner opens on the old number and ChangeRound adds one: for i = 5 it shows 4, then 5.
    // Setting it outright also overrides whatever the catch-up above added.
    roundDisplay = i - 1;
    const bool mapChange = enemySpawning && enemySpawning->RoundChangeChangesMap();
    if (roundNumberAnimator)
        roundNumberAnimator->Restart(mapChange ? "RoundNumberMapChange" : "RoundNumberChange");
    GameObject* randomLevel = randomLevelPlaceholder.get();
    GameObject* fade = fadeToBlackGO.get();
    if (roundNumberRed_ && randomLevel && randomLevel->activeSelf() && fade) {
        // FinishedGeneratingMap looks at this active state to decide whether there is a fade to
        // undo.
        fade->SetActive(true);
        if (Animator* a = fade->GetComponent<Animator>()) a->Restart("FadeToBlack");
    }
}

void InGameCanvas::ChangeRound() {
    // Wave spawning passes the middle first, so ShowRoundChange picks the colour from its state
    // after the change. The catch-up in NextRoundAnimations skips this step.
    if (EnemySpawning* es = Spawning()) es->PassBannerMiddle();
    ShowRoundChange();
}

void InGameCanvas::ShowRoundChange() {
    bannerChangedRound_ = true;
    roundDisplay += 1;
    // Red: on the random map the next round change brings a new map.
    if (enemySpawning) SetRoundGradient(enemySpawning->NextRoundChangesMap());
    // Every peer shows the number and colour, but the guns are slowed by the host alone.
    // References whose object or SentryGun is gone are passed over.
    if (!IsHost()) return;
    for (const ObjectRef& ref : sentryGuns)
        if (GameObject* o = ref.get())
            if (SentryGun* gun = o->GetComponent<SentryGun>()) gun->DecreaseFireRate();
}

void InGameCanvas::FinishedGeneratingMap() {
    GameObject* fade = fadeToBlackGO.get();
    // Nothing to lift when no fade was started, as on a map that does not change.
    if (!fade || !fade->activeSelf()) return;
    if (Animator* a = fade->GetComponent<Animator>()) a->Restart("FadeToTransparent");
}

void InGameCanvas::BeginSpawningNextRound() {
    if (EnemySpawning* es = Spawning()) es->BeginSpawningNextRound();
}

// ---------------------------------------------------------------- messages, sentry guns

void InGameCanvas::ShowFloatingText(const ui::Text& look, const std::string& message) {
    // Before Configure there is no data to give the message, so it is dropped.
    if (!data_) return;
    PowerUpInfo::Spawn(gameObject(), look, message, *data_);
}

void InGameCanvas::ShowTileObstructed() {
    ShowFloatingText(tileObstructedTemplate, tileObstructedText);
}

// The event brings just the words; the look comes from this peer's own template.
void InGameCanvas::OnEvent(const SpawnPowerUpTextEvent& e) {
    ShowFloatingText(powerUpInfoPrefab, e.message);
}

void InGameCanvas::AddSentryGun(GameObject& sentry) {
    const ObjectRef ref(&sentry);
    // A gun listed twice would have its fire rate lowered twice at each round change.
    if (std::find(sentryGuns.begin(), sentryGuns.end(), ref) == sentryGuns.end())
        sentryGuns.push_back(ref);
}

void InGameCanvas::RemoveSentryGun(GameObject& sentry) {
    // Removing a gun that is not listed does nothing.
    std::erase(sentryGuns, ObjectRef(&sentry));
}

}  // namespace quarrow
