/*
 * Connects the on-screen touch controls to the local player. Awake sets hooks on the engine;
 * through one of them the player arrives in GetPlayerRef, which links stick, buttons and weapons,
 * and until then Update does nothing. Each frame Update measures the fire button, turns finger
 * movements into button actions, and refreshes the buy button, the weapon pictures and the fire
 * button's fill. The weapons restart that fill through a second hook, and a third shows or hides
 * the pick-up button.
 */
#include "items/MobileUI.h"

#include <algorithm>

#include "items/BuyingInGame.h"
#include "items/Shooting.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/ui/Screen.h"
#include "player/PlayerHooks.h"
#include "player/PlayerMovement.h"
#include "player/PlayerRef.h"

namespace quarrow {
namespace {

// The scene's touch controls, for the hooks (a scene being replaced may still hold the old ones).
struct MobileUISlot {
    MobileUI* current = nullptr;
};

MobileUISlot& Slot(Engine& engine) {
    if (MobileUISlot* s = engine.Get<MobileUISlot>()) return *s;
    return engine.Provide(std::make_unique<MobileUISlot>());
}

constexpr float kMinRateOfFire = 0.01f;  // as the weapons' own wait

glm::vec2 GroundPosition(const Component& c) {
    const glm::vec3 p = c.transform().position();
    return {p.x, p.z};
}

int UnlockedWeapons(const Shooting& s) {
    return int(std::count_if(s.weaponManager.begin(), s.weaponManager.end(),
                             [](const Weapons& w) { return w.unlocked; }));
}

}  // namespace

// ---------------------------------------------------------------- wiring

void MobileUI::Awake() {
    Slot(engine()).current = this;
    Engine& e = engine();
    // The hooks capture the engine, not this object, and look up the current controls when called.
    // After a scene change they therefore reach the new controls, or do nothing while the slot is
    // empty.
    PlayerHooks::Of(e).wireTouchControls = [&e](PlayerRef& pr) {
        if (MobileUI* ui = Slot(e).current)
            ui->GetPlayerRef(pr, pr.gameObject().GetComponent<Shooting>(),
                             pr.gameObject().GetComponent<BuyingInGame>());
    };
    ItemHooks& items = ItemHooks::Of(e);
    items.rateOfFireAnimation = [&e] {
        if (MobileUI* ui = Slot(e).current) ui->RateOfFireAnimation();
    };
    items.showPickUpButton = [&e](bool shown) {
        MobileUI* ui = Slot(e).current;
        // A repeated call with the same state ends here, which keeps the log to one line per
        // change.
        if (!ui || ui->pickUpButtonShown == shown) return;
        ui->pickUpButtonShown = shown;
        Log::Infof("Touch pick-up button {}", shown ? "shown" : "hidden");
    };
}

void MobileUI::OnDestroy() {
    MobileUISlot& slot = Slot(engine());
    // If another scene's controls have already run Awake, the slot and the hooks are theirs, and
    // clearing them here would cut the new controls off.
    if (slot.current != this) return;
    slot.current = nullptr;
    PlayerHooks::Of(engine()).wireTouchControls = nullptr;
    ItemHooks::Of(engine()).rateOfFireAnimation = nullptr;
    ItemHooks::Of(engine()).showPickUpButton = nullptr;
}

void MobileUI::GetPlayerRef(PlayerRef& pr, Shooting* s, BuyingInGame* big) {
    playerRef = &pr;
    shootingRef = s;
    buyingInGameRef = big;
    PlayerMovement* movement =
        pr.playerMovement ? pr.playerMovement : pr.gameObject().GetComponent<PlayerMovement>();
    if (movement) {
        // Two pointers now cross between objects: the movement reads this object's stick, and the
        // stick falls back on one inside the movement. The second is why Update clears fallback
        // once the player is gone.
        joystick.fallback = &movement->gamepadJoystick();
        movement->joystick = &joystick;
    }
    if (s) s->shootingMobile = &shootingMobile;
    shootingMobile.shootingScript = s;
    buyingInGameMobile.buyingInGameScript = big;
    pickUpBarricadeMobile.shootingRef = s;
    switchWeaponsMobile[0].shootingScript = s;
    switchWeaponsMobile[1].shootingScript = s;
    RequestWeaponPictures(s);
    // A shot may restart the fill before the next Update. With the width still 0, the fill would
    // start at offset 0, which counts as full.
    MeasureFireButton();
    hasRef = true;
    const glm::vec2 at = GroundPosition(pr);
    Log::Infof("Touch controls wired to the local player at ({:.2f}, {:.2f})", at.x, at.y);
}

MobileLayout MobileUI::CurrentLayout() const {
    const ui::Screen& screen = ui::Screen::Of(engine());
    // This is a copy, so the shrinking below does not build up from frame to frame. A square
    // screen counts as landscape.
    MobileLayout l = screen.height() > screen.width() ? portrait : landscape;
    const float canvasWidth = screen.width() / screen.uiScale();
    if (canvasWidth >= l.designWidth) return l;
    // Sizes and positions shrink by the same factor, which keeps the arrangement. A screen 1080
    // wide at a UI scale of 3 gives a canvas of 360; with a design width of 400, k is 0.9.
    const float k = canvasWidth / l.designWidth;
    for (ui::RectLayout* r : {&l.joystick, &l.fireButton, &l.weaponPicture, &l.nextWeapon,
                              &l.previousWeapon, &l.buyButton, &l.pickUpButton}) {
        r->size *= k;
        r->position *= k;
    }
    return l;
}

// ---------------------------------------------------------------- every frame

void MobileUI::Update() {
    if (!hasRef) return;
    PlayerRef* pr = playerRef.get();
    if (!pr) joystick.fallback = nullptr;  // it was the gone player's gamepad stick
    if (!pr || !pr->isOwner()) return;
    MeasureFireButton();  // the window may have turned or changed size
    FollowFingers();
    const bool atStore = buyingInGameRef && buyingInGameRef->inWeaponStoreRadius;
    if (atStore != buyButtonShown) Log::Infof("Touch buy button {}", atStore ? "shown" : "hidden");
    // Set after the fingers were followed, so a buy button that appears in this frame can first be
    // grabbed in the next.
    buyButtonShown = atStore;
    ShowWeaponDisplays();
    AdvanceFill();
}

bool MobileUI::Shown(Control c) const {
    if (c == Buy) return buyButtonShown;
    if (c == PickUp) return pickUpButtonShown;
    return true;
}

bool MobileUI::Holds(std::int64_t fingerId) const {
    if (joystick.Holds(fingerId)) return true;
    return std::any_of(buttons_.begin(), buttons_.end(),
                       [&](const TouchButton& b) { return b.Holds(fingerId); });
}

void MobileUI::GrabNewFingers(const InputState& in, const std::array<ui::Rect, ControlCount>& rects,
                              const ui::Rect& stick) {
    const float margin = joystickGrabMargin * ui::Screen::Of(engine()).uiScale();
    for (const Touch& t : in.touches()) {
        // Only a touch that begins now can take a control; a finger that slides onto a button
        // later does not press it.
        if (t.phase != TouchPhase::Began || Holds(t.fingerId)) continue;
        bool taken = false;
        for (int c = 0; c < ControlCount && !taken; ++c)
            taken = Shown(Control(c)) && buttons_[std::size_t(c)].TryGrab(t, rects[std::size_t(c)]);
        // The stick comes last because its grab margin may reach over a button: a finger that
        // lands on both belongs to the button.
        if (!taken) joystick.TryGrab(t, stick, margin);
    }
}

void MobileUI::FollowFingers() {
    const InputState* in = engine().Get<InputState>();
    if (!in) return;
    const ui::Screen& screen = ui::Screen::Of(engine());
    const MobileLayout l = CurrentLayout();
    const auto resolve = [&](const ui::RectLayout& r) {
        return ui::Resolve(r, screen.rect(), screen.uiScale());
    };
    // The entries must stand in the order of the Control values, because the loops pair rects[c]
    // with buttons_[c].
    const std::array<ui::Rect, ControlCount> rects = {
        resolve(l.fireButton), resolve(l.nextWeapon),   resolve(l.previousWeapon),
        resolve(l.buyButton),  resolve(l.pickUpButton),
    };
    const ui::Rect stick = resolve(l.joystick);
    // A finger id seen beginning again (the mouse let go and pressed within one tick) is a new
    // touch: whatever held it lets go first.
    for (const Touch& t : in->touches())
        if (t.phase == TouchPhase::Began && Holds(t.fingerId)) LetGo(t.fingerId);
    GrabNewFingers(*in, rects, stick);

    for (int c = 0; c < ControlCount; ++c) {
        TouchButton& button = buttons_[std::size_t(c)];
        ButtonEdges e;
        if (!Shown(Control(c))) {
            // A button hidden under the finger lets go without acting.
            e.released = button.held();
            button.Release();
        } else {
            e = button.Follow(*in, rects[std::size_t(c)]);
        }
        switch (Control(c)) {
            case Fire:
                // The press is handled before the release. If both edges come in one frame, the
                // held flag ends up false; the other way round the weapon would go on firing with
                // no finger down.
                if (e.pressed) {
                    shotsWhileHeld_ = 0;
                    shootingMobile.ButtonInputChanged(true);
                }
                if (e.released) FireReleased();
                break;
            case Next:
            case Previous:
                if (e.clicked) SwitchWeapon(c == Next ? 0 : 1);
                break;
            case Buy:
                if (e.clicked) BuyAtStore();
                break;
            case PickUp:
                if (e.clicked) PickUpOwnBarricade();
                break;
            case ControlCount:
                break;
        }
    }
    const bool wasHeld = joystick.held();
    joystick.Follow(*in, stick);
    if (wasHeld && !joystick.held()) StickLetGo();
}

// Needs a living player, as playerRef is used unchecked. FollowFingers can rely on that because
// Update returns earlier when the player is gone.
void MobileUI::StickLetGo() {
    const glm::vec2 at = GroundPosition(*playerRef);
    Log::Infof("Touch stick let go: the player stands at ({:.2f}, {:.2f})", at.x, at.y);
}

void MobileUI::LetGo(std::int64_t fingerId) {
    if (joystick.Holds(fingerId)) {
        joystick.Release();
        StickLetGo();
    }
    for (int c = 0; c < ControlCount; ++c) {
        TouchButton& button = buttons_[std::size_t(c)];
        if (!button.Holds(fingerId)) continue;
        button.Release();
        // Fire has to pass its release on, or the held flag would stay set. The other buttons just
        // let go, without acting.
        if (c == Fire) FireReleased();
    }
}

void MobileUI::FireReleased() {
    shootingMobile.ButtonInputChanged(false);
    Log::Infof("Touch fire button released after {} shots", shotsWhileHeld_);
}

// The buttons' actions, each logged with what it changed (a debug readout of the touch path).
void MobileUI::SwitchWeapon(int button) {
    SwitchWeaponsMobile& s = switchWeaponsMobile[std::size_t(button)];
    s.SwitchWeapon(s.step);
    if (Shooting* shooting = shootingRef.get())
        Log::Infof("Touch switch button: {} equipped", shooting->ActiveSlot().WeaponName());
}

void MobileUI::BuyAtStore() {
    Shooting* s = shootingRef.get();
    // Taken once, before the purchase, so that both ammunition readings in the log concern the
    // same slot. -1 means there is no buying component and skips the log.
    const int index = buyingInGameRef ? buyingInGameRef->weaponIndex : -1;
    const auto ammo = [&] { return s && index >= 0 ? s->Slot(index).WeaponAmmo() : 0; };
    const int unlocked = s ? UnlockedWeapons(*s) : 0, rounds = ammo();
    buyingInGameMobile.BuyFromWeaponStore();
    if (s && index >= 0)
        Log::Infof("Touch buy button: weapons unlocked {} -> {}, {} ammunition {} -> {}", unlocked,
                   UnlockedWeapons(*s), s->Slot(index).WeaponName(), rounds, ammo());
}

void MobileUI::PickUpOwnBarricade() {
    Shooting* s = shootingRef.get();
    pickUpBarricadeMobile.TryPickUpBarricade();
    const int slot = s ? s->WeaponIndex("Barricade") : -1;
    if (slot >= 0)
        Log::Infof("Touch pick-up button: {} barricades in hand", s->Slot(slot).WeaponAmmo());
}

void MobileUI::ShowWeaponDisplays() {
    Shooting* s = shootingRef.get();
    if (!s) return;
    const WeaponSlot slot = s->ActiveSlot();
    const std::string active = slot.valid() ? std::string(slot.WeaponName()) : std::string();
    for (WeaponDisplay& d : weaponDisplays) d.image.SetShown(d.name == active);
}

// ---------------------------------------------------------------- the fire button's fill

void MobileUI::MeasureFireButton() {
    const MobileLayout l = CurrentLayout();
    // The fill offset is measured in button widths, so it is rescaled before the old width is
    // overwritten: -50 at width 100 becomes -100 at width 200, still half full. The first call has
    // no old width to divide by.
    const float width = l.fireButton.size.x * l.fireButton.scale;
    // A turned screen keeps the fill's progress.
    if (shootButtonWidth > 0.0f) fillEdgeOffset.x *= width / shootButtonWidth;
    shootButtonWidth = width;
    shootButtonHeight = l.fireButton.size.y * l.fireButton.scale;
}

void MobileUI::RateOfFireAnimation() {
    Shooting* s = shootingRef.get();
    if (!hasRef || !s) return;
    ++shotsWhileHeld_;
    // An offset of minus the width is an empty fill, and 0 is a full one.
    fillEdgeOffset = {-shootButtonWidth, 0.0f};
    finishedRateOfFireAnim = false;
    // At 5 shots a second the fill takes 0.2 seconds. A rate of 0 is raised to 0.01, giving 100
    // seconds instead of a division by zero.
    fillTime = 1.0f / std::max(s->ActiveSlot().RateOfFire(), kMinRateOfFire);
}

void MobileUI::AdvanceFill() {
    const glm::vec2 read = fillEdgeOffset;
    if (finishedRateOfFireAnim) {
        fillEdgeOffset = {0.0f, 0.0f};
        return;
    }
    fillEdgeOffset.x = read.x + shootButtonWidth / fillTime * engine().time().deltaTime;
    // Tests the offset from before this step, so the fill runs past 0 for a moment before it is
    // set back. With width 100 and steps of 25 it goes -25, 0, 25, 50, and then rests at 0.
    if (read.x > 0.0f) finishedRateOfFireAnim = true;
}

float MobileUI::fillFraction() const {
    if (!(shootButtonWidth > 0.0f)) return 1.0f;
    // An offset of -75 at width 100 gives 0.25. The clamp hides the overshoot that AdvanceFill
    // allows.
    return std::clamp(1.0f + fillEdgeOffset.x / shootButtonWidth, 0.0f, 1.0f);
}

}  // namespace quarrow
