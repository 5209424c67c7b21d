#pragma once
// On the round number's object, beside its Animator: hands the banner clip's three events to
// the canvas (the number ticks up, clients may show their rebuilt map, the banner has ended).
#include "platform/core/Component.h"

namespace quarrow {

class Animator;
class InGameCanvas;

class RoundNumber : public Component {
public:
    // Scene data.
    InGameCanvas* inGameCanvas = nullptr;

    // Registers the forwarding handlers on the banner's animator.
    void Bind(Animator& animator);

    void ChangeRoundNumber();
    void AllowedClientsGenerateMapTime();
    void AnimationFinished();
};

}  // namespace quarrow
