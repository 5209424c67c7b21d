#pragma once
// The interface's animation clips: a clip from data/hud.toml keys a few values over its time
// (scale, alpha, centre, rise), and a widget reads them from its Animator's pose each frame. The
// clips are ordinary Animator clips, so their events (the round banner's three, a message's
// DestroyClone) fire through the Animator like any other.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Animator.h"
#include "platform/ui/Widgets.h"

namespace quarrow {

class DataTable;

// A value keyed at times, eased (smoothstep) between keys, held outside them.
struct UiTrack {
    std::vector<float> times;
    std::vector<float> values;
    float At(float seconds, float fallback) const;
};

// What a widget takes from its clip at this moment. Neutral when no clip plays.
struct UiPose {
    float scale = 1.0f;   // multiplies the widget's size
    float alpha = 1.0f;   // multiplies its opacity
    float centre = 0.0f;  // 0 at its home, 1 in the middle of the screen
    float rise = 0.0f;    // canvas units upwards
};

struct UiClipData {
    std::string name;
    float length = 1.0f;
    std::vector<AnimationClip::Event> events;
    UiTrack scale, alpha, centre, rise;
};

// Reads [clips.<name>] of the interface's data; a bad track or event throws DataError.
UiClipData LoadUiClip(const DataTable& clips, std::string_view name);
// An Animator clip (not looping) whose pose carries the tracks.
AnimationClip MakeUiClip(const UiClipData& data);
// The pose of the animator's current clip.
UiPose ReadUiPose(const Animator& animator);

// Where a widget drawn with the pose sits: scaled about its pivot, slid toward the middle of
// the screen (moved by middleOffset, canvas units) by centre, lifted by rise.
ui::RectLayout PosedLayout(const ui::RectLayout& home, const UiPose& pose,
                           glm::vec2 middleOffset = glm::vec2(0.0f));
// A copy of the text as drawn with the pose (size, layout and opacity).
ui::Text PosedText(const ui::Text& text, const UiPose& pose,
                   glm::vec2 middleOffset = glm::vec2(0.0f));

}  // namespace quarrow
