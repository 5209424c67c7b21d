/*
 * Reads the interface's settings into one HudData and keeps it with the engine. LoadHudData copies
 * the values section by section and then loads the clips listed in kHudClips, from which
 * HudData::Clip builds a playable clip on request. HudDataOf reads the file when the engine has no
 * slot yet and afterwards hands out the stored object.
 */
#include "hud/HudData.h"

#include <memory>

#include "platform/core/Engine.h"
#include "platform/data/DataFile.h"

namespace quarrow {
namespace {
ui::VerticalGradient Gradient(const DataTable& t) {
    return {t.ScreenColour("top"), t.ScreenColour("bottom")};
}

struct HudDataSlot {
    HudData data;
};
}  // namespace

// An unknown name gives a clip that carries the name but none of the loaded tracks or events, not
// an error. The map's transparent comparison lets a string_view be looked up without building a
// string.
AnimationClip HudData::Clip(std::string_view name) const {
    auto it = clips.find(name);
    return it == clips.end() ? AnimationClip{std::string(name)} : MakeUiClip(it->second);
}

HudData LoadHudData(const DataTable& root) {
    HudData d;
    const DataTable c = root.Table("InGameCanvas");
    d.gameOverTextGrowDelay = c.NonNegativeFloat("gameOverTextGrowDelay");
    d.gameOverTextDuration = c.NonNegativeFloat("gameOverTextDuration");
    d.gameOverFadeOutDelay = c.NonNegativeFloat("gameOverFadeOutDelay");
    d.spectatingText = c.String("spectatingText");
    d.tileObstructedText = c.String("tileObstructedText");
    d.pickUpHintText = c.String("pickUpHintText");
    d.gameOverText = c.String("gameOverText");
    d.storeHintKeys = c.String("storeHintKeys");
    d.storeHintGamepad = c.String("storeHintGamepad");
    d.storeHintTouch = c.String("storeHintTouch");
    d.purchaseRefusedSeconds = c.PositiveFloat("purchaseRefusedSeconds");
    d.whiteGradient = Gradient(c.Table("whiteGradient"));
    d.redGradient = Gradient(c.Table("redGradient"));
    d.gameOverGradient = Gradient(c.Table("gameOverGradient"));
    const DataTable colours = c.Table("colours");
    d.moneyColour = colours.ScreenColour("money");
    d.weaponColour = colours.ScreenColour("weapon");
    d.storeLineColour = colours.ScreenColour("storeLine");
    d.spectatingColour = colours.ScreenColour("spectating");
    d.floatingTextColour = colours.ScreenColour("floatingText");
    d.tileObstructedColour = colours.ScreenColour("tileObstructed");
    d.storeHintColour = colours.ScreenColour("storeHint");
    d.purchaseRefusedColour = colours.ScreenColour("purchaseRefused");
    d.popupYOffset = root.Table("PowerUpInfo").Float("yOffset");
    const DataTable hint = root.Table("EscapeToExitAnim");
    d.escapeHintLength = hint.PositiveFloat("animLength");
    d.escapeHintText = hint.String("text");
    d.escapeHintTouchText = hint.String("touchText");
    const DataTable clips = root.Table("clips");
    // A clip added to the file must also be named in kHudClips, or it is not loaded and Clip finds
    // nothing for it.
    for (const char* name : kHudClips) d.clips.emplace(name, LoadUiClip(clips, name));
    return d;
}

const HudData& HudDataOf(Engine& engine) {
    if (HudDataSlot* s = engine.Get<HudDataSlot>()) return s->data;
    auto slot = std::make_unique<HudDataSlot>();
    slot->data = LoadHudData(DataFile::Load(DataPath("hud.toml")).root());
    // Stored only once loading has succeeded: if it throws, no slot is left behind and the next
    // call reads the file again.
    return engine.Provide(std::move(slot)).data;
}

}  // namespace quarrow
