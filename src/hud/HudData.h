#pragma once
// The interface's values from data/hud.toml: timings, texts, colours and the animation clips.
// Colours here are as drawn on screen (sRGB), which is what the interface paints with.
#include <map>
#include <string>

#include <glm/glm.hpp>

#include "hud/HudClip.h"
#include "platform/ui/Widgets.h"

namespace quarrow {

class DataTable;
class Engine;

struct HudData {
    float gameOverTextGrowDelay = 1.2f;
    float gameOverTextDuration = 2.4f;
    float gameOverFadeOutDelay = 0.7f;
    std::string spectatingText = "Spectating";
    std::string tileObstructedText = "That tile is taken";
    std::string pickUpHintText = "Press {key} to pick up your barricade";
    std::string gameOverText = "GAME OVER";
    std::string storeHintKeys = "[{key}] Buy", storeHintGamepad = "[{key}] or (X) Buy",
                storeHintTouch = "Tap Buy";
    float purchaseRefusedSeconds = 2.5f;
    ui::VerticalGradient whiteGradient, redGradient, gameOverGradient;
    glm::vec4 moneyColour{1.0f}, weaponColour{1.0f}, storeLineColour{1.0f}, spectatingColour{1.0f},
        floatingTextColour{1.0f}, tileObstructedColour{1.0f}, storeHintColour{1.0f},
        purchaseRefusedColour{1.0f};
    float popupYOffset = 54.0f;
    float escapeHintLength = 4.0f;
    std::string escapeHintText, escapeHintTouchText;
    std::map<std::string, UiClipData, std::less<>> clips;

    // The clip of that name; a missing one is a programmer error (every name is loaded).
    AnimationClip Clip(std::string_view name) const;
};

// Every clip the interface plays; each must be in the file.
inline constexpr const char* kHudClips[] = {"RoundNumberChange", "RoundNumberMapChange",
                                            "FadeToBlack",       "FadeToTransparent",
                                            "GameOverGrowIn",    "GameOverFadeOut",
                                            "FadeInToBounce",    "ExitButtonIdle",
                                            "PowerUpInfo",       "TextPopup"};

// Reads the whole file's root; throws DataError naming the file, line and key.
HudData LoadHudData(const DataTable& root);
// data/hud.toml, read once per Engine (the game scene reads it at every load otherwise).
const HudData& HudDataOf(Engine& engine);

}  // namespace quarrow
