/*
 * Turns keyed tables of the data file into Animator clips and reads their poses back for drawing.
 * LoadUiClip parses and checks one clip, MakeUiClip wraps its tracks in a function that samples
 * them into named pose parts, and ReadUiPose collects those parts again, with neutral values for
 * the ones a clip leaves out. PosedLayout and PosedText apply the result to copies of a widget's
 * home values, so nothing accumulates from frame to frame.
 */
#include "hud/HudClip.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/data/DataFile.h"

namespace quarrow {
namespace {
// The pose parts that carry the tracks: each value in its part's offset.x.
constexpr const char* kScale = "ui.scale";
constexpr const char* kAlpha = "ui.alpha";
constexpr const char* kCentre = "ui.centre";
constexpr const char* kRise = "ui.rise";

// A missing key gives an empty track, which Put skips, so ReadUiPose falls back to the neutral
// value for it.
UiTrack LoadTrack(const DataTable& clip, std::string_view key, float length) {
    UiTrack t;
    if (!clip.Has(key)) return t;
    const std::vector<float> keys = clip.Floats(key);
    if (keys.empty() || keys.size() % 2 != 0)
        clip.Fail(key, "expected pairs of numbers: time, value, time, value, ...");
    for (std::size_t i = 0; i < keys.size(); i += 2) {
        const float time = keys[i];
        if (time < 0.0f || time > length + 1e-4f)
            clip.Fail(key, fmt::format("key time {} is outside the clip (0 to {})", time, length));
        // Equal times pass and make a sudden step: at that exact time upper_bound in At goes past
        // both keys, so the later value counts.
        if (!t.times.empty() && time < t.times.back())
            clip.Fail(key, "key times must not go backwards");
        t.times.push_back(time);
        t.values.push_back(keys[i + 1]);
    }
    return t;
}

void Put(Pose& pose, const char* part, const UiTrack& track, float seconds) {
    if (!track.times.empty()) pose[part].offset.x = track.At(seconds, 0.0f);
}

float Get(const Pose& pose, const char* part, float fallback) {
    auto it = pose.find(part);
    return it == pose.end() ? fallback : it->second.offset.x;
}
}  // namespace

float UiTrack::At(float seconds, float fallback) const {
    if (times.empty()) return fallback;
    if (seconds <= times.front()) return values.front();
    if (seconds >= times.back()) return values.back();
    // The two early returns leave a time strictly inside the keys, so next is neither the first
    // key nor the end and b - 1 is a valid index.
    const auto next = std::upper_bound(times.begin(), times.end(), seconds);
    const std::size_t b = std::size_t(next - times.begin());
    const std::size_t a = b - 1;
    const float span = times[b] - times[a];
    float f = span > 0.0f ? (seconds - times[a]) / span : 1.0f;
    // Smoothstep: a quarter of the way between two keys, 0.25 becomes 0.0625 * 2.5 = 0.156.
    f = f * f * (3.0f - 2.0f * f);
    return values[a] + (values[b] - values[a]) * f;
}

UiClipData LoadUiClip(const DataTable& clips, std::string_view name) {
    const DataTable clip = clips.Table(name);
    UiClipData d;
    d.name = std::string(name);
    d.length = clip.PositiveFloat("length");
    if (clip.Has("events")) {
        for (const DataTable& e : clip.Tables("events")) {
            const float time = e.NonNegativeFloat("time");
            if (time > d.length + 1e-4f)
                e.Fail("time", fmt::format("the event falls after the clip's end ({})", d.length));
            d.events.push_back({time, e.String("name")});
        }
    }
    d.scale = LoadTrack(clip, "scale", d.length);
    d.alpha = LoadTrack(clip, "alpha", d.length);
    d.centre = LoadTrack(clip, "centre", d.length);
    d.rise = LoadTrack(clip, "rise", d.length);
    return d;
}

AnimationClip MakeUiClip(const UiClipData& data) {
    AnimationClip c;
    c.name = data.name;
    c.length = data.length;
    c.loop = false;
    c.events = data.events;
    // Captures data by copy, so the clip stays valid after the loaded data is gone. The phase is a
    // fraction of the length: 0.5 of a 2 second clip samples the tracks at 1 second.
    c.pose = [data](float phase, Pose& pose) {
        const float seconds = phase * data.length;
        Put(pose, kScale, data.scale, seconds);
        Put(pose, kAlpha, data.alpha, seconds);
        Put(pose, kCentre, data.centre, seconds);
        Put(pose, kRise, data.rise, seconds);
    };
    return c;
}

UiPose ReadUiPose(const Animator& animator) {
    const Pose& p = animator.pose();
    return {Get(p, kScale, 1.0f), Get(p, kAlpha, 1.0f), Get(p, kCentre, 0.0f), Get(p, kRise, 0.0f)};
}

ui::RectLayout PosedLayout(const ui::RectLayout& home, const UiPose& pose, glm::vec2 middleOffset) {
    ui::RectLayout r = home;
    const float c = std::clamp(pose.centre, 0.0f, 1.0f);
    const glm::vec2 middle{0.5f};
    r.anchorMin = glm::mix(home.anchorMin, middle, c);
    r.anchorMax = glm::mix(home.anchorMax, middle, c);
    r.pivot = glm::mix(home.pivot, middle, c);
    // The rise is taken off after the mix, so it lifts by its full amount even when centre is 1.
    r.position = glm::mix(home.position, middleOffset, c) - glm::vec2(0.0f, pose.rise);
    r.scale = home.scale * std::max(pose.scale, 0.0f);
    return r;
}

ui::Text PosedText(const ui::Text& text, const UiPose& pose, glm::vec2 middleOffset) {
    ui::Text t = text;
    t.rect = PosedLayout(text.rect, pose, middleOffset);
    t.fontSize = text.fontSize * std::max(pose.scale, 0.0f);
    t.colour.a = text.colour.a * std::clamp(pose.alpha, 0.0f, 1.0f);
    return t;
}

}  // namespace quarrow
