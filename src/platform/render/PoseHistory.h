#pragma once
// Smooth motion between ticks. The game ticks at a fixed 60 Hz but the window draws whenever it
// can, so a frame usually falls between two ticks; drawing each moving thing part of the way from
// its pose at the tick before to its pose now (by the frame's alpha) keeps motion even instead of
// stepping. A pose that jumps (a respawn, a teleport) is drawn where it is at once.
#include <glm/glm.hpp>

#include <cstdint>
#include <unordered_map>

#include "platform/core/GameObject.h"

namespace quarrow {

class PoseHistory {
public:
    // tick: ticks completed so far; alpha: how far this frame is past that tick, 0..1.
    void BeginFrame(std::int64_t tick, float alpha);
    // The world matrix to draw the object with, given its world matrix now.
    glm::mat4 World(ObjectId id, const glm::mat4& current);
    // Forgets the objects not drawn since the last EndFrame.
    void EndFrame();
    std::size_t size() const { return entries_.size(); }

    static constexpr float kSnapDistance = 2.0f;  // units moved in one tick that count as a jump

private:
    struct Entry {
        glm::mat4 previous{1.0f}, current{1.0f};
        std::int64_t tick = 0;
        std::uint64_t seen = 0;
    };
    std::unordered_map<ObjectId, Entry> entries_;
    std::int64_t tick_ = 0;
    float alpha_ = 1.0f;
    std::uint64_t frame_ = 0;
};

// Between two world matrices: translation and scale linearly, rotation along the shortest arc.
glm::mat4 BlendWorld(const glm::mat4& from, const glm::mat4& to, float t);

}  // namespace quarrow
