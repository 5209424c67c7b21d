/*
 * Start shows the hint through its TextPopup, or by activating the object if it has none, and
 * HideLater switches it off again.
 */
#include "hud/EscapeToExitAnim.h"

#include <algorithm>

#include "hud/TextPopup.h"

namespace quarrow {

void EscapeToExitAnim::Start() {
    GameObject* hint = escapeToExitGO.get();
    if (!hint) return;
    if (TextPopup* popup = hint->GetComponent<TextPopup>())
        popup->StartPopup();
    else
        hint->SetActive(true);
    StartRoutine(HideLater());
}

Routine EscapeToExitAnim::HideLater() {
    // An animLength of 4 waits 3.9 s; lengths under 0.1 s wait zero.
    co_await Wait(std::max(animLength - 0.1f, 0.0f));
    if (GameObject* hint = escapeToExitGO.get()) hint->SetActive(false);
}

}  // namespace quarrow
