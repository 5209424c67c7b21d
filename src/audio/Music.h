#pragma once
// The background music. One player lives across scene loads: the first Music to start becomes
// the instance and survives every later load; a copy in a scene loaded again removes itself at
// its start, so the track plays on without a break between the menu and the game.
//
// "instance" is one per world (per Engine), not one per process, so that tests and tools can run
// several worlds side by side.
#include "platform/core/Component.h"

namespace quarrow {

class AudioSource;
class Engine;
namespace ui {
struct Slider;
}

class Music : public Component {
public:
    static constexpr const char* kVolumeKey = "musicVolume";

    // Scene data.
    AudioSource* music = nullptr;  // the player of the track (on this object)
    // The menu's volume slider, set to the stored volume at the first start (then let go: the
    // menu's own object does not survive the next load).
    ui::Slider* musicVolumeSlider = nullptr;

    // The live Music of this world, or null.
    static Music* instance(Engine& engine);

    void Start() override;
    void OnDestroy() override;
    // The menu's slider: volume of the track := f, stored as "musicVolume".
    void ChangeVolume(float f);
};

}  // namespace quarrow
