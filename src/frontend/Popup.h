#pragma once
// A short message that pops up with a little animation (the blank-name popup): restarting it
// (hide, then show) plays the animation again from its start. The menu advances it every tick.
#include <algorithm>

#include "platform/ui/Widgets.h"

namespace quarrow {

struct Popup {
    // Scene data.
    ui::Text text;
    float popSeconds = 0.35f;  // the grow-and-settle at its start
    float holdSeconds = 2.5f;  // then it stays, and fades over fadeSeconds
    float fadeSeconds = 0.5f;

    // Running state: seconds since it was last shown, and how often it has been.
    float age = 0.0f;
    int timesShown = 0;

    bool shown() const { return text.shown; }
    void Show() {
        text.shown = true;
        age = 0.0f;
        ++timesShown;
    }
    void Hide() { text.shown = false; }
    void Restart() {
        Hide();
        Show();
    }
    void Advance(float dt) {
        if (!text.shown) return;
        age += dt;
        if (age >= popSeconds + holdSeconds + fadeSeconds) Hide();
    }
    // The animation: 0.6 -> 1.1 -> 1 in scale over the pop, then full until it fades.
    float scale() const {
        if (age >= popSeconds || popSeconds <= 0.0f) return 1.0f;
        const float t = age / popSeconds;
        return t < 0.6f ? 0.6f + 0.5f * (t / 0.6f) : 1.1f - 0.1f * ((t - 0.6f) / 0.4f);
    }
    float alpha() const {
        const float fadeStart = popSeconds + holdSeconds;
        if (age <= fadeStart || fadeSeconds <= 0.0f) return 1.0f;
        return std::clamp(1.0f - (age - fadeStart) / fadeSeconds, 0.0f, 1.0f);
    }
};

}  // namespace quarrow
