#pragma once
// Named clips with a length, loop flag and speed, triggers that switch clips, and events at set
// times of a clip. Clips are procedural: a pose function gives each named part (head, torso,
// arms, legs, ...) an offset and rotation for the clip's phase; the renderer reads pose().
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace quarrow {

struct PartPose {
    glm::vec3 offset{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};
using Pose = std::map<std::string, PartPose, std::less<>>;

struct AnimationClip {
    std::string name;
    float length = 1.0f;  // seconds at speed 1
    bool loop = true;
    float speed = 1.0f;
    struct Event {
        float time;        // seconds into the clip
        std::string name;  // handlers are registered on the Animator by this name
    };
    std::vector<Event> events;
    // Fills the pose for phase in [0, 1]. May be empty (the pose stays neutral).
    std::function<void(float phase, Pose&)> pose;
    // A clip that does not loop may hand over to another when it ends ("" stays on the last pose).
    std::string next;
};

class Animator : public Component {
public:
    void AddClip(AnimationClip clip);
    bool HasClip(std::string_view name) const { return clips_.contains(name); }
    // Plays the clip from its start, unless it is already playing (then nothing changes).
    void Play(std::string_view name);
    // Plays from the start even when already playing.
    void Restart(std::string_view name);
    // A trigger fires the transitions registered for it from the current clip (or from any).
    void AddTransition(std::string from, std::string trigger, std::string to);
    void SetTrigger(std::string_view trigger);
    void OnEvent(std::string name, std::function<void()> handler);

    // Scene data: multiplies every clip's speed (the controller's playback speed).
    float speed = 1.0f;

    const std::string& current() const { return current_; }
    float clipTime() const { return time_; }  // seconds into the current clip
    bool finished() const { return finished_; }
    const Pose& pose() const { return pose_; }

    void Update() override;
    // Advances by dt seconds; Update calls it with the tick's length.
    void Advance(float dt);

private:
    void FireEvents(const AnimationClip& clip, float from, float to);
    void RefreshPose();

    std::map<std::string, AnimationClip, std::less<>> clips_;
    struct Transition {
        std::string from, trigger, to;
    };
    std::vector<Transition> transitions_;
    std::map<std::string, std::vector<std::function<void()>>, std::less<>> handlers_;
    // Running state, reset by Play.
    std::string current_;
    float time_ = 0.0f;
    bool finished_ = false;
    Pose pose_;
};

}  // namespace quarrow
