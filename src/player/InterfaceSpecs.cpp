/*
 * Chooses the interface once, at start: the two roots get opposite active states and device names
 * the choice.
 */
#include "player/InterfaceSpecs.h"

namespace quarrow {

void InterfaceSpecs::Start() {
    const bool touch = TouchInterface::On(engine());
    if (GameObject* o = pcUI.get()) o->SetActive(!touch);
    if (GameObject* o = mobileUI.get()) o->SetActive(touch);
    device = touch ? kMobile : kComputer;
}

}  // namespace quarrow
