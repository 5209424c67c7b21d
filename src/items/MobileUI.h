#pragma once
// The touch controls drawn over the game scene: the walking stick, the fire button (held to
// fire, its fill showing the weapon's rate-of-fire wait), two weapon-switch buttons, the buy
// button (shown at a store), the button that picks up the player's own barricade, and the
// picture of the equipped weapon. They exist once in the game scene, inert until the local
// player is wired to them (GetPlayerRef, through PlayerHooks::wireTouchControls), and each
// button only forwards to the player component that does the work.
//
// Layouts for landscape and portrait screens come from data/mobile.toml (BuildMobileUI); the
// one matching the window's shape is used each frame.
//
// Index: MobileUI.cpp (wiring, every frame, the fill) | MobileUIDraw.cpp (drawing)
// | MobileUIBuilder.cpp (data, weapon pictures)
#include <array>
#include <string>
#include <vector>

#include "items/ItemHooks.h"
#include "items/MobileButtons.h"
#include "items/TouchControls.h"
#include "platform/core/Component.h"
#include "platform/core/ComponentRef.h"
#include "platform/ui/Drawable.h"
#include "platform/ui/Widgets.h"

namespace quarrow {

class BuyingInGame;
class PlayerRef;
class Shooting;

// Where each control sits on one shape of screen (canvas units).
struct MobileLayout {
    // The narrowest canvas the layout fits as it stands; on a narrower one every control shrinks
    // (sizes and positions alike) by the ratio of the widths.
    float designWidth = 600.0f;
    ui::RectLayout joystick;       // the stick's base (square: its width is the diameter)
    ui::RectLayout fireButton;     // the fire button's faded background
    ui::RectLayout weaponPicture;  // the equipped weapon's picture
    ui::RectLayout nextWeapon, previousWeapon, buyButton, pickUpButton;
};

// How the controls look (data/mobile.toml [MobileUI.look]).
struct MobileLook {
    glm::vec4 stickBase{1, 1, 1, 0.18f}, stickRing{1, 1, 1, 0.45f}, stickKnob{1, 1, 1, 0.7f};
    float knobFraction = 0.42f;  // the knob's diameter over the base's
    glm::vec4 buttonFill{0.1f, 0.12f, 0.16f, 0.6f}, buttonHeld{0.3f, 0.34f, 0.42f, 0.8f};
    glm::vec4 buttonOutline{1, 1, 1, 0.5f}, label{1, 1, 1, 1};
    glm::vec4 fireFaded{0.5f, 0.1f, 0.08f, 0.45f}, fireFill{0.92f, 0.3f, 0.2f, 0.85f};
    glm::vec4 buyFill{0.85f, 0.62f, 0.12f, 0.85f};
    float rounding = 18.0f;  // canvas units
    float labelSize = 30.0f;
    float offerSize = 24.0f;  // the store's offer on the buy button
    std::string fireLabel = "FIRE", nextLabel = ">", previousLabel = "<";
    std::string buyLabel = "BUY", pickUpLabel = "PICK UP";
};

// One of the weapon pictures: named exactly like its weapon in the weapon list.
struct WeaponDisplay {
    std::string name;
    ui::Image image;
};

class MobileUI : public Component, public ui::Drawable {
public:
    // Scene data (data/mobile.toml, read by BuildMobileUI).
    MobileLayout landscape, portrait;
    MobileLook look;
    float joystickGrabMargin = 60.0f;    // canvas units around the base that still take a finger
    glm::ivec2 picturePixels{256, 128};  // of each weapon picture
    // One per weapon of the wired player's list, pictures rendered from its models.
    std::vector<WeaponDisplay> weaponDisplays;

    // The buttons (their components forward to the player's).
    ShootingMobile shootingMobile;
    std::array<SwitchWeaponsMobile, 2> switchWeaponsMobile{};  // [0] next, [1] previous
    BuyingInGameMobile buyingInGameMobile;
    PickUpBarricade pickUpBarricadeMobile;
    TouchJoystick joystick;
    bool buyButtonShown = false;     // the buy button (buyButtonGO)
    bool pickUpButtonShown = false;  // shown and hidden by the weapons (showPickUpButton)

    // Running state, set by GetPlayerRef.
    ComponentRef<PlayerRef> playerRef;
    ComponentRef<Shooting> shootingRef;
    ComponentRef<BuyingInGame> buyingInGameRef;
    bool hasRef = false;
    float shootButtonWidth = 0.0f, shootButtonHeight = 0.0f;  // canvas units
    // The fill's right edge offset: (-shootButtonWidth, 0) an empty bar, (0, 0) a full one.
    glm::vec2 fillEdgeOffset{0.0f};
    bool finishedRateOfFireAnim = true;
    float fillTime = 0.0f;  // seconds of the current fill

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    void DrawUI(ui::Painter& painter) override;
    int uiOrder() const override { return 4; }  // under the display and its fades

    void GetPlayerRef(PlayerRef& pr, Shooting* s, BuyingInGame* big);
    void RateOfFireAnimation();
    // The layout for the window now: portrait when it is taller than wide, fitted to its width.
    MobileLayout CurrentLayout() const;
    // The fill as a fraction of the button, 0 empty to 1 full.
    float fillFraction() const;

private:
    enum Control { Fire, Next, Previous, Buy, PickUp, ControlCount };
    void FollowFingers();
    void GrabNewFingers(const InputState& in, const std::array<ui::Rect, ControlCount>& rects,
                        const ui::Rect& stick);
    bool Holds(std::int64_t fingerId) const;
    void LetGo(std::int64_t fingerId);
    void FireReleased();
    void StickLetGo();
    void SwitchWeapon(int button);
    void BuyAtStore();
    void PickUpOwnBarricade();
    bool Shown(Control c) const;
    void ShowWeaponDisplays();
    void AdvanceFill();
    void MeasureFireButton();
    void RequestWeaponPictures(const Shooting* s);
    void DrawButton(ui::Painter& p, Control c, const ui::RectLayout& r, const ui::Text& label,
                    glm::vec4 fill) const;
    void DrawFireButton(ui::Painter& p, const MobileLayout& l) const;
    void DrawStick(ui::Painter& p, const MobileLayout& l) const;

    std::array<TouchButton, ControlCount> buttons_;
    int shotsWhileHeld_ = 0;  // shots since the fire button went down (for the log)
};

// Fills the scene's "MobileUI" object from data/mobile.toml and hooks it to the player and the
// weapons. The object starts hidden; InterfaceSpecs shows it with the touch interface. A bad
// value throws DataError naming the file, line and key.
MobileUI& BuildMobileUI(Engine& engine);

}  // namespace quarrow
