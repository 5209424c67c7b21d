#pragma once
// A mesh drawn many times in one call: the unit cube (every box of the game) or a floor quad
// (decals), with a per-instance buffer that is refilled for every draw.
#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

#include "platform/render/Gl.h"

namespace quarrow {

class FaceLights;

// Eyes, mouths, wounds: boxes this thin one way, and far thinner than the others.
inline constexpr float kPlateThickness = 0.05f;

// What the shaders read per instance (56 bytes): a 3x4 world matrix in rows, an RGBA colour and
// (emissive, texture layer, extra, small) as bytes. For boxes, extra holds the faces never seen
// (bit f for face f: +X, -X, +Y, -Y, +Z, -Z), which DrawFacing leaves out; the shaders read it
// only for decals.
struct GpuInstance {
    float rows[12];
    std::uint8_t colour[4];
    std::uint8_t params[4];
};
static_assert(sizeof(GpuInstance) == 56);

// colour is linear RGBA in 0..1; layer 0 = no texture (BoxTextures::Layer).
GpuInstance PackInstance(const glm::mat4& world, const glm::vec4& colour, float emissive, int layer,
                         float extra = 0.0f);
inline glm::vec3 InstancePosition(const GpuInstance& g) {
    return {g.rows[3], g.rows[7], g.rows[11]};
}
// Not a floor or other huge box.
inline bool InstanceIsSmall(const GpuInstance& g) {
    return g.params[3] != 0;
}
inline std::uint8_t& HiddenFaceMask(GpuInstance& g) {
    return g.params[2];
}

// Pixels a unit spans at a unit's distance, for a perspective view drawn viewportHeight pixels
// high; 0 for an orthographic one.
float FocalPixels(const glm::mat4& viewProj, int viewportHeight);

class InstancedMesh {
    struct ExpandedVertex;

public:
    // DrawFacing's faces, worked out ahead (Expand) and drawn later (DrawExpanded): the work
    // needs no GL, so it can run while the last frame is still being drawn.
    class Facing {
    public:
        std::size_t faces() const { return count / 4; }

    private:
        friend class InstancedMesh;
        std::vector<ExpandedVertex> vertices;  // grows only: the first count are this batch's
        std::size_t count = 0;
    };

    enum class Shape { Cube, FloorQuad };
    explicit InstancedMesh(Shape shape);
    ~InstancedMesh();
    InstancedMesh(const InstancedMesh&) = delete;
    InstancedMesh& operator=(const InstancedMesh&) = delete;

    void Draw(const GpuInstance* instances, std::size_t count);
    void Draw(const std::vector<GpuInstance>& v) { Draw(v.data(), v.size()); }
    // Cubes only: draws just the (at most three) faces of each box that can face the viewer:
    // half the vertices and triangles, which the software renderer pays for one by one. The
    // viewer is a point (a camera) or, with directional, a direction toward it (a sun). One
    // draw, in the boxes' order. Faces in a box's HiddenFaceMask are left out; with
    // focalPixels (FocalPixels, 0 = off) so are a thin plate's edges where they are a pixel wide
    // or less. With lights, each corner carries the local light on it (the box shaders'
    // aFaceLight), else none.
    void DrawFacing(const GpuInstance* instances, std::size_t count, glm::vec3 viewer,
                    bool directional, float focalPixels = 0.0f, const FaceLights* lights = nullptr);
    void DrawFacing(const std::vector<GpuInstance>& v, glm::vec3 viewer, bool directional,
                    float focalPixels = 0.0f, const FaceLights* lights = nullptr) {
        DrawFacing(v.data(), v.size(), viewer, directional, focalPixels, lights);
    }
    // DrawFacing in two halves. Expand replaces what into held.
    void Expand(Facing& into, const GpuInstance* instances, std::size_t count, glm::vec3 viewer,
                bool directional, float focalPixels = 0.0f,
                const FaceLights* lights = nullptr) const;
    void DrawExpanded(const Facing& batch);
    // The faces DrawFacing draws of one box, as indices into the cube's faces (+X, -X, +Y, -Y,
    // +Z, -Z); returns how many (0..3).
    static int FacingFaces(const GpuInstance& box, glm::vec3 viewer, bool directional,
                           float focalPixels, int faces[3]);

private:
    void Upload(const GpuInstance* data, std::size_t count);
    void PointInstanceAttributes(std::size_t base, GLsizei stride);
    void SetUpExpanded();
    void AppendFacing(Facing& into, const GpuInstance& box, glm::vec3 viewer, bool directional,
                      float focalPixels, const FaceLights* lights) const;

    struct MeshVertex {
        float pos[3];
        float normal[3];
    };
    // A corner of a box face with the box's attributes: the boxes drawn facing go as one plain
    // (not instanced) draw, because the software renderer runs its whole vertex pipeline once
    // per instance.
    struct ExpandedVertex {
        MeshVertex corner;
        GpuInstance box;
        float light[3];  // the local lights on the corner, or nothing
    };
    // The local light on one corner of a box.
    // reaching: FaceLights::Reaching for the box.
    static glm::vec3 CornerLight(const GpuInstance& box, const MeshVertex& corner,
                                 const FaceLights& lights, std::uint32_t reaching);

    GLuint vao_ = 0, vertices_ = 0, indices_ = 0, instances_ = 0;
    bool cube_ = false;
    GLsizei indexCount_ = 0;
    std::size_t capacity_ = 0;
    std::vector<MeshVertex> meshVertices_;
    GLuint expandedVao_ = 0, expandedBuffer_ = 0, expandedIndexBuffer_ = 0;
    Facing facing_;                 // DrawFacing's, kept for its memory
    std::size_t indexedFaces_ = 0;  // faces the index buffer holds
};

}  // namespace quarrow
