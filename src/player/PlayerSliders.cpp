/*
 * Creates two bars and a name label as child objects in Start, then refreshes them from the
 * networked player state in each Update. Update works out one point above the player, lowered by
 * Sinking during the death fall, and each bar adds its own screen offset to it. The label takes
 * its position from the health bar, so that bar has to be placed first.
 */
#include "player/PlayerSliders.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/model/WorldMarkers.h"
#include "player/PlayerHealth.h"

namespace quarrow {
namespace {
template <typename T>
T* On(const ObjectRef& ref) {
    GameObject* o = ref.get();
    return o ? o->GetComponent<T>() : nullptr;
}
}  // namespace

// Null when the object is gone or lacks the component, which is why Update tests each lookup
// before use.
WorldBar* PlayerSliders::HealthBar() const {
    return On<WorldBar>(healthSlider);
}
WorldBar* PlayerSliders::ShieldBar() const {
    return On<WorldBar>(shieldSlider);
}
WorldLabel* PlayerSliders::NameLabel() const {
    return On<WorldLabel>(sliderTMP);
}

GameObject& PlayerSliders::CreateBar(const char* name, const BarLook& look) {
    GameObject& o = engine().CreateObject(name);
    o.SetParent(&gameObject(), false);
    o.transform().localScale = defaultScale;
    WorldBar& bar = o.AddComponent<WorldBar>();
    bar.offset = glm::vec3(0.0f);
    // Only x and y of the scale count here: a 90 by 12 look at scale 0.5 becomes 45 by 6.
    bar.size = look.size * glm::vec2(defaultScale);
    bar.fillColour = look.fillColour;
    bar.backColour = look.backColour;
    bar.maxValue = look.maxValue;
    bar.value = look.maxValue;
    return o;
}

void PlayerSliders::Start() {
    GameObject& health = CreateBar("HealthBar", healthSliderPrefab);
    healthSlider = &health;
    shieldSlider = &CreateBar("ShieldBar", shieldSliderPrefab);
    GameObject& label = engine().CreateObject("NameLabel");
    // The label hangs under the health bar, not directly under the player; Update switches only
    // the two bars on and off.
    label.SetParent(&health, false);
    label.transform().localScale = defaultScale;
    WorldLabel& text = label.AddComponent<WorldLabel>();
    text.offset = glm::vec3(0.0f);
    text.fontSize = weaponInfoTextPrefab.fontSize * defaultScale.y;
    text.colour = weaponInfoTextPrefab.colour;
    text.bold = weaponInfoTextPrefab.bold;
    sliderTMP = &label;
}

// Falls linearly from 1 to 0.3 over fallSeconds: 0.7 s into a 1.4 s fall, t is 0.5 and the result
// is 1 - 0.7 * 0.5 = 0.65. A fallSeconds of zero or less gives 0.3 at once.
float PlayerSliders::Sinking() {
    constexpr float kLowest = 0.3f;  // over a body lying on the floor
    if (!state().IsDying()) {
        dyingSince_ = -1.0;
        return 1.0f;
    }
    const double now = engine().time().time;
    // Only the first call while dying stores the time; later calls measure from it.
    if (dyingSince_ < 0.0) dyingSince_ = now;
    const float t = fallSeconds > 0.0f ? float(now - dyingSince_) / fallSeconds : 1.0f;
    return 1.0f - (1.0f - kLowest) * std::clamp(t, 0.0f, 1.0f);
}

void PlayerSliders::Update() {
    PlayerState& s = state();
    const float raise = (playerHealthScript ? playerHealthScript->sliderYOffset : 0.0f) * Sinking();
    // Screen y grows downwards, so raising the bars takes a negative value.
    const glm::vec2 point{0.0f, -raise};
    if (WorldBar* bar = HealthBar()) {
        bar->value = s.PlayerHealth();
        bar->screenOffset = point + healthSliderPrefab.screenOffset;
        healthSlider->SetActive(!s.IsDead());
        if (WorldLabel* label = NameLabel()) {
            label->text = s.username();
            label->screenOffset = bar->screenOffset + glm::vec2(weaponInfoTextPosition);
        }
    }
    if (WorldBar* bar = ShieldBar()) {
        bar->value = s.ShieldHealth();
        bar->screenOffset = point + shieldSliderPrefab.screenOffset;
        shieldSlider->SetActive(s.ShieldHealth() > 0.0f && !s.IsDead());
    }
}

}  // namespace quarrow
