#pragma once
// The sun's shadows in two depth maps that share one view: one of the boxes that never move
// (walls, floors), drawn again only when the camera has moved far enough that the map must
// slide, or the sun or the still boxes changed; and the one the scene reads, which every frame
// starts as a copy of the first and gets everything that moves drawn into it. The software
// renderer pays for every triangle, and the still boxes are most of them.
#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

#include "platform/model/Frustum.h"
#include "platform/render/Gl.h"
#include "platform/render/InstancedMesh.h"

namespace quarrow {

class ShadowMaps {
public:
    ShadowMaps() = default;
    ~ShadowMaps();
    ShadowMaps(const ShadowMaps&) = delete;
    ShadowMaps& operator=(const ShadowMaps&) = delete;

    // Sets the texels per side (256..8192); a change redraws both maps.
    void Resize(int size);
    int size() const { return size_; }

    // Places the maps for this frame over what the camera sees near the floor (heights 0..3, out
    // to maxDistance units). Returns true when the still boxes must be drawn again.
    bool Place(const glm::mat4& cameraViewProj, glm::vec3 eye, glm::vec3 sunDirection,
               float maxDistance, std::uint64_t staticGeneration);
    const glm::mat4& viewProj() const { return viewProj_; }
    Frustum frustum() const { return Frustum(viewProj_); }

    void DrawStatic(const std::vector<GpuInstance>& casters, InstancedMesh& cube,
                    const gl::Program& depth);
    void DrawDynamic(const std::vector<GpuInstance>& casters, InstancedMesh& cube,
                     const gl::Program& depth);
    // The map the scene reads.
    void Bind(int unit) const;

private:
    struct Map {
        GLuint texture = 0, fbo = 0;
    };
    void Create(Map& m);
    void Destroy(Map& m);
    void Draw(Map& m, const std::vector<GpuInstance>& casters, InstancedMesh& cube,
              const gl::Program& depth);

    Map static_, dynamic_;
    int size_ = 0;
    glm::mat4 viewProj_{1.0f};
    // The placement the static map was drawn for.
    glm::vec3 sun_{0.0f};
    glm::vec4 window_{0.0f};  // light-space centre x, y, extent, depth key
    std::uint64_t generation_ = ~std::uint64_t(0);
};

}  // namespace quarrow
