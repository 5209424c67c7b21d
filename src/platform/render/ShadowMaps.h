#pragma once
// The sun's shadows in two depth maps that share one view: one of the boxes that never move
// (walls, floors), drawn again only when the camera has moved far enough that the map must
// slide, or the sun or the still boxes changed; and the one the scene reads, which every frame
// starts as a copy of the first and gets everything that moves drawn into it. The software
// renderer pays for every triangle, and the still boxes are most of them; it pays for every
// texel too, so the copy covers only the tiles where moving boxes are and were last frame.
// Each map holds beside its depth a mask of the floor: 1 where the floor is lit, 0 where a
// caster is between it and the sun (casters are never at floor level: see DrawStatic).
// Read with bilinear filtering it gives the floor the same soft 2x2 edge as a filtered depth
// compare for less: the software renderer filters bytes on a fast path, a depth compare on its
// general one, and the floor is most of the screen. There even that filtering is dear, and the
// mask is read texel by texel (SetMaskFiltered).
#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

#include "platform/model/Frustum.h"
#include "platform/render/Gl.h"
#include "platform/render/InstancedMesh.h"

namespace quarrow {

// Small boxes (no side longer than 1.5 units, not huge): the scene looks their shadow up per
// vertex, in the still boxes' map.
bool ReadsStillShadows(const GpuInstance& g);

// One box around a moving model's boxes, in the model's own frame (world): what a character's
// many parts cast at a glance, for the price of one box in the shadow pass. Only for models
// whose boxes all read the still map: a box inside such a shadow would shadow itself.
GpuInstance CasterProxy(const GpuInstance* boxes, std::size_t count, const glm::mat4& world);

class ShadowMaps {
public:
    ShadowMaps() = default;
    ~ShadowMaps();
    ShadowMaps(const ShadowMaps&) = delete;
    ShadowMaps& operator=(const ShadowMaps&) = delete;

    // Sets the texels per side (256..8192); a change redraws both maps.
    void Resize(int size);
    // Whether the floor's mask is read filtered (soft 2x2 edges) or texel by texel: on the
    // software renderer the filtering costs the floor's pixels about a twelfth of a frame, for
    // an edge a texel (a pixel or two) softer.
    void SetMaskFiltered(bool filtered);
    int size() const { return size_; }

    // Places the maps for this frame over what the camera sees near the floor (heights 0..3, out
    // to maxDistance units). Returns true when the still boxes must be drawn again.
    bool Place(const glm::mat4& cameraViewProj, glm::vec3 eye, glm::vec3 sunDirection,
               float maxDistance, std::uint64_t staticGeneration);
    const glm::mat4& viewProj() const { return viewProj_; }
    Frustum frustum() const { return Frustum(viewProj_); }

    // The casters must all stand above the floor: anything drawn shadows the floor's mask.
    void DrawStatic(const std::vector<GpuInstance>& casters, InstancedMesh& cube,
                    const gl::Program& depth);
    void DrawDynamic(const std::vector<GpuInstance>& casters, InstancedMesh& cube,
                     const gl::Program& depth);
    // The map the scene reads, and the one of the still boxes alone.
    void Bind(int unit) const;
    void BindStill(int unit) const;
    // The floor's mask of the map the scene reads (a sampler2D: 1 lit, 0 in shadow).
    void BindMask(int unit) const;

    // A rectangle of texels, x0 <= x < x1 and y0 <= y < y1; empty when x1 <= x0 or y1 <= y0.
    struct TexelRect {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool empty() const { return x1 <= x0 || y1 <= y0; }
        int texels() const { return empty() ? 0 : (x1 - x0) * (y1 - y0); }
        bool operator==(const TexelRect&) const = default;
    };
    // Tiles of a map, kTiles a side, as a row of bits each: a crowd and a few spinning things
    // far apart need copies of their own, not one rectangle over the whole map between them.
    struct Tiles {
        static constexpr int kTiles = 32;
        std::uint32_t rows[kTiles] = {};
        static Tiles All();
        bool empty() const;
        void Add(const TexelRect& r, int mapSize);  // the tiles r touches
        Tiles& operator|=(const Tiles& other);
        // As rectangles of texels of a map of mapSize: runs along each row, one above the
        // other joined where they match.
        std::vector<TexelRect> Rects(int mapSize) const;
    };
    // The tiles of maps of this size, as placed, that these boxes' shadows can touch (the
    // filtering margin included); no GL.
    Tiles CasterTiles(const std::vector<GpuInstance>& casters, int mapSize) const;
    // The texels the last dynamic draw copied from the still map (all of it after a redraw).
    int lastCopyTexels() const { return lastCopyTexels_; }

private:
    struct Map {
        GLuint texture = 0, mask = 0, fbo = 0;
    };
    void Create(Map& m);
    void Clear();  // the bound map: far and lit
    void Destroy(Map& m);
    void Draw(Map& m, const std::vector<GpuInstance>& casters, InstancedMesh& cube,
              const gl::Program& depth);

    Map static_, dynamic_;
    int size_ = 0;
    bool maskFiltered_ = true;
    glm::mat4 viewProj_{1.0f};
    // The placement the static map was drawn for.
    glm::vec3 sun_{0.0f};
    glm::vec4 window_{0.0f};  // light-space centre x, y, extent, depth key
    std::uint64_t generation_ = ~std::uint64_t(0);
    // Where the dynamic map holds moving boxes' shadows; after the still map is drawn the whole
    // dynamic map is stale.
    Tiles dynamicDrawn_;
    bool dynamicStale_ = true;
    int lastCopyTexels_ = 0;
};

}  // namespace quarrow
