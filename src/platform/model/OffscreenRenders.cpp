/*
 * Holds picture requests and picture files until they are taken, and builds requests for two kinds
 * of picture. Both queues work alike: a new entry removes a waiting one of the same name, then the
 * oldest if the queue is still full, and joins at the back. Portrait and Thumbnail only fill in a
 * request, so nothing waits to be drawn until their result is passed to Request.
 */
#include "platform/model/OffscreenRenders.h"

#include <algorithm>
#include <utility>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/model/ModelInstances.h"

namespace quarrow {

void OffscreenRenders::Request(OffscreenRequest request) {
    // A newer request for the same picture replaces the waiting one.
    std::erase_if(pending_,
                  [&](const OffscreenRequest& r) { return r.textureName == request.textureName; });
    // Checked after the erase above, so a replacement in a full queue costs no other picture: 64
    // waiting, one replaced, 63 left.
    if (pending_.size() >= kMaxPending) {
        Log::Warningf("Too many pictures waiting to be rendered; dropping \"{}\"",
                      pending_.front().textureName);
        pending_.erase(pending_.begin());
    }
    pending_.push_back(std::move(request));
}

void OffscreenRenders::LoadFile(std::string textureName, std::filesystem::path file) {
    std::erase_if(files_, [&](const PictureFile& f) { return f.textureName == textureName; });
    if (files_.size() >= kMaxPending) {
        Log::Warningf("Too many picture files waiting to be read; dropping \"{}\"",
                      files_.front().textureName);
        files_.erase(files_.begin());
    }
    files_.push_back({std::move(textureName), std::move(file)});
}

OffscreenRequest OffscreenRenders::Portrait(const BlockyModel& model, const Pose* pose,
                                            std::string name, int pixels) {
    OffscreenRequest r;
    r.textureName = std::move(name);
    r.size = {pixels, pixels};
    glm::vec3 lo(1e9f), hi(-1e9f), headLo(1e9f), headHi(-1e9f);
    bool hasHead = false;
    for (const ModelBox& box : model.boxes) {
        const glm::mat4 m = BoxMatrix(model, box, pose);
        // The model's flash is left out, unlike in AppendModelBoxes, and the texture name is
        // copied so the request can outlive the model.
        r.boxes.push_back({m, box.colour * model.tint, box.emissive, box.texture});
        for (int corner = 0; corner < 8; ++corner) {
            const glm::vec3 c{corner & 1 ? 0.5f : -0.5f, corner & 2 ? 0.5f : -0.5f,
                              corner & 4 ? 0.5f : -0.5f};
            const glm::vec3 p = glm::vec3(m * glm::vec4(c, 1.0f));
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
            if (box.part == "head") {
                hasHead = true;
                headLo = glm::min(headLo, p);
                headHi = glm::max(headHi, p);
            }
        }
    }
    // With no boxes the bounds are still inverted, so the default camera is kept.
    if (r.boxes.empty()) return r;
    glm::vec3 focus = hasHead ? (headLo + headHi) * 0.5f : (lo + hi) * 0.5f;
    // Half the height the picture shows: the head and a little of the shoulders, or everything.
    float extent = hasHead ? glm::length(headHi - headLo) * 0.62f : glm::length(hi - lo) * 0.55f;
    // Aiming below the head's centre moves the head up in the picture and makes room for the
    // shoulders.
    if (hasHead) focus.y -= extent * 0.25f;
    // In front of the face (+Z), a touch above and to the side, looking back at it.
    const glm::vec3 eye =
        focus + glm::vec3(0.35f, 0.25f, 1.0f) * (extent / std::tan(glm::radians(15.0f)));
    r.cameraPosition = eye;
    const glm::vec3 fwd = glm::normalize(focus - eye);
    const glm::vec3 right = glm::normalize(glm::cross(glm::vec3(0, 1, 0), fwd));
    const glm::vec3 up = glm::cross(fwd, right);
    r.cameraRotation = glm::quat_cast(glm::mat3(right, up, fwd));
    r.fieldOfView = 30.0f;
    return r;
}

OffscreenRequest OffscreenRenders::Thumbnail(std::vector<OffscreenBox> boxes, std::string name,
                                             int pixels) {
    OffscreenRequest r;
    r.textureName = std::move(name);
    r.size = {pixels, pixels};
    glm::vec3 lo(1e9f), hi(-1e9f);
    for (const OffscreenBox& b : boxes) {
        const glm::vec3 c(b.world[3]);
        const glm::vec3 half{glm::length(glm::vec3(b.world[0])), glm::length(glm::vec3(b.world[1])),
                             glm::length(glm::vec3(b.world[2]))};
        lo = glm::min(lo, c - half * 0.5f);
        hi = glm::max(hi, c + half * 0.5f);
    }
    r.boxes = std::move(boxes);
    if (r.boxes.empty()) return r;
    const glm::vec3 centre = (lo + hi) * 0.5f;
    r.projection = Projection::Orthographic;
    // Half the longer ground side plus a 4 percent margin: a 20 by 10 map gives 20 * 0.5 * 1.04 =
    // 10.4.
    r.orthographicSize = std::max(hi.x - lo.x, hi.z - lo.z) * 0.5f * 1.04f;
    // Ten units above the highest top; being orthographic, the picture keeps its scale at any
    // height.
    r.cameraPosition = {centre.x, hi.y + 10.0f, centre.z};
    r.cameraRotation = LookDown(90.0f);
    r.lightDirection = {-0.3f, -1.0f, 0.2f};
    return r;
}

OffscreenRenders& OffscreenRenders::Of(Engine& engine) {
    if (OffscreenRenders* o = engine.Get<OffscreenRenders>()) return *o;
    return engine.Provide(std::make_unique<OffscreenRenders>());
}

}  // namespace quarrow
