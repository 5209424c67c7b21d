/*
 * Passes the banner clip's events on to the canvas, and ignores them while no canvas is set.
 */
#include "hud/RoundNumber.h"

#include "hud/InGameCanvas.h"
#include "platform/core/Animator.h"

namespace quarrow {

void RoundNumber::Bind(Animator& animator) {
    // The handlers capture this component, so it has to stay alive for as long as the animator can
    // raise these events.
    animator.OnEvent("ChangeRoundNumber", [this] { ChangeRoundNumber(); });
    animator.OnEvent("AllowedClientsGenerateMapTime", [this] { AllowedClientsGenerateMapTime(); });
    animator.OnEvent("AnimationFinished", [this] { AnimationFinished(); });
}

void RoundNumber::ChangeRoundNumber() {
    if (inGameCanvas) inGameCanvas->ChangeRound();
}

void RoundNumber::AllowedClientsGenerateMapTime() {
    if (inGameCanvas) inGameCanvas->FinishedGeneratingMap();
}

void RoundNumber::AnimationFinished() {
    if (inGameCanvas) inGameCanvas->BeginSpawningNextRound();
}

}  // namespace quarrow
