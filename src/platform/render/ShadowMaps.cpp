/*
 * Keeps two shadow maps of one size, each a depth texture with a byte mask: one holds the still
 * casters, the other a copy of it with the moving casters drawn on top. Place goes first: it fits
 * a square window in light space around the camera's view, sets the matrix both draws use and says
 * whether the still map must be redrawn. DrawStatic comes before DrawDynamic, which copies back
 * just the tiles that moving casters touch now or touched last time, or the whole map after a
 * still redraw.
 */
#include "platform/render/ShadowMaps.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>

#include "platform/model/Camera.h"

namespace quarrow {
namespace {

// The bound texture's filtering.
void SetFilter(bool linear) {
    const GLint filter = linear ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
}

constexpr float kSnap = 4.0f;    // units the window moves by
constexpr float kMargin = 6.0f;  // units kept around the view, so the window moves rarely

// Where the camera's view meets the floor region (heights 0..3), at most maxDistance away.
std::vector<glm::vec3> Footprint(const glm::mat4& viewProj, glm::vec3 eye, float maxDistance) {
    const glm::mat4 inv = glm::inverse(viewProj);
    std::vector<glm::vec3> points;
    for (float x : {-1.0f, 1.0f})
        for (float y : {-1.0f, 1.0f}) {
            // Takes a corner of the screen back to the near plane (z -1) and the far plane (z 1);
            // the four corners at two heights each give 16 points.
            const glm::vec4 n = inv * glm::vec4(x, y, -1, 1), f = inv * glm::vec4(x, y, 1, 1);
            const glm::vec3 a = glm::vec3(n) / n.w, b = glm::vec3(f) / f.w;
            const glm::vec3 d = b - a;
            for (float h : {0.0f, 3.0f}) {
                // t is where the segment from a to b crosses height h: from a.y = 10 to b.y = -10,
                // height 0 lies at 0.5 and height 3 at 0.35. A level segment gets -1 and, like a
                // crossing beyond either end, uses the point maxDistance along the ray instead.
                const float t = std::abs(d.y) > 1e-5f ? (h - a.y) / d.y : -1.0f;
                glm::vec3 p =
                    t >= 0.0f && t <= 1.0f ? a + d * t : a + glm::normalize(d) * maxDistance;
                if (glm::distance(p, eye) > maxDistance)
                    p = eye + glm::normalize(p - eye) * maxDistance;
                points.push_back(p);
            }
        }
    return points;
}

}  // namespace

bool ReadsStillShadows(const GpuInstance& g) {
    constexpr float kReach = 1.5f;
    if (!InstanceIsSmall(g)) return false;
    // Each matrix column is one edge of the box as a vector, so its squared length is tested: an
    // edge of 1.5 passes (2.25), one of 1.6 does not (2.56).
    for (int c = 0; c < 3; ++c) {
        const float x = g.rows[c], y = g.rows[4 + c], z = g.rows[8 + c];
        if (x * x + y * y + z * z > kReach * kReach) return false;
    }
    return true;
}

// Measures the boxes in the model's own space, so the proxy turns with the model instead of
// swelling as it rotates. world has to be invertible.
GpuInstance CasterProxy(const GpuInstance* boxes, std::size_t count, const glm::mat4& world) {
    const glm::mat4 toModel = glm::inverse(world);
    glm::vec3 lo(1e9f), hi(-1e9f);
    for (std::size_t i = 0; i < count; ++i) {
        const GpuInstance& g = boxes[i];
        const glm::vec3 centre = InstancePosition(g);
        const glm::vec3 axes[3] = {{g.rows[0], g.rows[4], g.rows[8]},
                                   {g.rows[1], g.rows[5], g.rows[9]},
                                   {g.rows[2], g.rows[6], g.rows[10]}};
        for (int corner = 0; corner < 8; ++corner) {
            glm::vec3 p = centre;
            // The bits of corner pick the signs: corner 5 is binary 101, so plus half of axis 0,
            // minus half of axis 1, plus half of axis 2.
            for (int a = 0; a < 3; ++a) p += axes[a] * ((corner >> a & 1) ? 0.5f : -0.5f);
            const glm::vec3 local(toModel * glm::vec4(p, 1.0f));
            lo = glm::min(lo, local);
            hi = glm::max(hi, local);
        }
    }
    // With no boxes, lo and hi still hold their inverted starting values; this yields a tiny box
    // at the model's origin.
    if (count == 0) lo = hi = glm::vec3(0.0f);
    const glm::mat4 box = world * glm::translate(glm::mat4(1.0f), (lo + hi) * 0.5f) *
                          glm::scale(glm::mat4(1.0f), glm::max(hi - lo, glm::vec3(1e-3f)));
    return PackInstance(box, glm::vec4(1.0f), 0.0f, 0);
}

ShadowMaps::~ShadowMaps() {
    Destroy(static_);
    Destroy(dynamic_);
}

void ShadowMaps::Create(Map& m) {
    glGenTextures(1, &m.texture);
    glBindTexture(GL_TEXTURE_2D, m.texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size_, size_, 0, GL_DEPTH_COMPONENT,
                 GL_FLOAT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Outside the map is lit: the border lies on the far plane.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
    const float border[4] = {1, 1, 1, 1};
    glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
    // A lookup now returns the result of the comparison rather than a depth: 1 where the reference
    // is no farther than the stored value, which a border of 1 satisfies.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    // The floor's mask: a byte a texel, read with plain bilinear filtering (or none). Clamped to
    // its edge, which no caster is drawn on (it stays lit, as outside the map is): the software
    // renderer filters bytes on its fast path only with the simple wrap modes.
    m.mask = gl::MakeByteTexture(GL_R8, GL_RED, size_, size_);
    SetFilter(maskFiltered_);
    glGenFramebuffers(1, &m.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, m.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, m.texture, 0);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m.mask, 0);
    glDrawBuffer(GL_COLOR_ATTACHMENT0);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    // Empty until drawn: everything lit.
    glViewport(0, 0, size_, size_);
    Clear();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Clears obey the scissor rectangle, so Draw calls this before enabling its own and the outermost
// texels are reset too.
void ShadowMaps::Clear() {
    const float lit[4] = {1, 1, 1, 1};
    glClearBufferfv(GL_COLOR, 0, lit);
    glClear(GL_DEPTH_BUFFER_BIT);
}

void ShadowMaps::Destroy(Map& m) {
    if (m.texture) glDeleteTextures(1, &m.texture);
    if (m.mask) glDeleteTextures(1, &m.mask);
    if (m.fbo) glDeleteFramebuffers(1, &m.fbo);
    // Zeroed names make a second Destroy harmless and leave the map ready for Create.
    m = {};
}

void ShadowMaps::SetMaskFiltered(bool filtered) {
    if (filtered == maskFiltered_) return;
    // Kept even while no masks exist, because Create applies it to new ones. The depth textures
    // stay linear either way.
    maskFiltered_ = filtered;
    for (const Map* m : {&static_, &dynamic_}) {
        if (!m->mask) continue;
        glBindTexture(GL_TEXTURE_2D, m->mask);
        SetFilter(filtered);
    }
}

void ShadowMaps::Resize(int size) {
    // Clamped before the comparison, so asking for 100 while the size is 256 keeps the maps and
    // their contents.
    size = std::clamp(size, 256, 8192);
    if (size == size_) return;
    Destroy(static_);
    Destroy(dynamic_);
    size_ = size;
    Create(static_);
    Create(dynamic_);
    // Unequal to any ordinary generation count, so the next Place returns true and the new, empty
    // still map is filled.
    generation_ = ~std::uint64_t(0);  // redraw
    dynamicStale_ = true;
}

// window_ holds the centre (x, y) in light space, the side length (z) and the base depth (w). The
// result is true when the still map no longer matches the window, the sun or the still casters.
bool ShadowMaps::Place(const glm::mat4& cameraViewProj, glm::vec3 eye, glm::vec3 sun,
                       float maxDistance, std::uint64_t staticGeneration) {
    // The light looks along the sun from a fixed point: light-space coordinates of the floor
    // stay put while the camera moves.
    const glm::vec3 up = std::abs(sun.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    // up changes to z for a nearly vertical sun, since a look direction parallel to up leaves the
    // sideways axis undefined.
    const glm::mat4 view = ViewMatrix(-sun * 500.0f, glm::quatLookAtLH(sun, up));
    glm::vec3 lo(1e9f), hi(-1e9f);
    for (const glm::vec3& p : Footprint(cameraViewProj, eye, maxDistance)) {
        const glm::vec3 v = glm::vec3(view * glm::vec4(p, 1.0f));
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    // A view 50 units across needs 50 + 12 = 62, rounded up to a window of 64; the steps of 8 keep
    // small changes of the view from altering the size.
    const float extent =
        std::ceil((std::max(hi.x - lo.x, hi.y - lo.y) + 2.0f * kMargin) / 8.0f) * 8.0f;
    glm::vec2 centre{(lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f};
    const bool sameSun = glm::distance(sun, sun_) < 1e-4f;
    // Keep the last window while the view still fits inside it, less a little margin.
    const glm::vec2 last{window_.x, window_.y};
    // For that view in a window of 64 the slack is (64 - 50) / 2 - 2 = 5 units of drift for the
    // centre.
    const float slack = (window_.z - std::max(hi.x - lo.x, hi.y - lo.y)) * 0.5f - 2.0f;
    // The size may lag a little as well: a window of 64 is kept while extent is between 48 and 72,
    // so it is also replaced when it has become wastefully large.
    const bool fits = sameSun && window_.z >= extent - 8.0f && window_.z <= extent + 16.0f &&
                      std::abs(centre.x - last.x) < slack && std::abs(centre.y - last.y) < slack;
    glm::vec4 window = window_;
    if (!fits) {
        // Snapping shifts the centre by at most 2 units an axis, while a fresh window has a slack
        // of at least 4, so an unmoved view fits again on the next call.
        centre = glm::round(centre / kSnap) * kSnap;
        // The base depth is rounded down to a multiple of 16: hi.z = -470 gives 464, hence planes
        // at 424 and 1024 below.
        window = {centre.x, centre.y, extent, std::floor(-hi.z / 16.0f) * 16.0f};
    }
    const bool redraw = window != window_ || !sameSun || staticGeneration != generation_;
    window_ = window;
    sun_ = sun;
    generation_ = staticGeneration;
    const float h = window_.z * 0.5f;
    // Reach 40 units toward the light for walls between it and the view.
    const glm::mat4 proj = glm::ortho(window_.x - h, window_.x + h, window_.y - h, window_.y + h,
                                      window_.w - 40.0f, window_.w + 560.0f);
    viewProj_ = proj * view;
    return redraw;
}

ShadowMaps::Tiles ShadowMaps::Tiles::All() {
    Tiles t;
    for (std::uint32_t& row : t.rows) row = ~0u;
    return t;
}

bool ShadowMaps::Tiles::empty() const {
    for (std::uint32_t row : rows)
        if (row) return false;
    return true;
}

void ShadowMaps::Tiles::Add(const TexelRect& r, int mapSize) {
    if (r.empty()) return;
    // Rounded up, so that kTiles tiles cover the map even when its size does not divide evenly.
    const int tile = (mapSize + kTiles - 1) / kTiles;
    const int x0 = r.x0 / tile, x1 = std::min(kTiles - 1, (r.x1 - 1) / tile);
    const int y0 = r.y0 / tile, y1 = std::min(kTiles - 1, (r.y1 - 1) / tile);
    // With tiles of 64 texels, x from 100 to 200 covers tiles 1 to 3: three bits shifted by one,
    // binary 1110. The far edge is exclusive, hence the - 1 above. A full run of 32 is a case of
    // its own because shifting a 32-bit value by 32 is undefined.
    const std::uint32_t bits = (x1 - x0 + 1 == 32 ? ~0u : ((1u << (x1 - x0 + 1)) - 1u) << x0);
    for (int y = y0; y <= y1; ++y) rows[y] |= bits;
}

ShadowMaps::Tiles& ShadowMaps::Tiles::operator|=(const Tiles& other) {
    for (int y = 0; y < kTiles; ++y) rows[y] |= other.rows[y];
    return *this;
}

// Turns the bits into rectangles that do not overlap, so no texel is copied or counted twice. Each
// row is cut into runs of set bits, and the last tile is trimmed to the map's edge.
std::vector<ShadowMaps::TexelRect> ShadowMaps::Tiles::Rects(int mapSize) const {
    const int tile = (mapSize + kTiles - 1) / kTiles;
    std::vector<TexelRect> out;
    for (int y = 0; y < kTiles && y * tile < mapSize; ++y) {
        for (int x = 0; x < kTiles;) {
            if (!(rows[y] >> x & 1u)) {
                ++x;
                continue;
            }
            int end = x;
            while (end < kTiles && (rows[y] >> end & 1u)) ++end;
            const TexelRect r{x * tile, y * tile, std::min(end * tile, mapSize),
                              std::min((y + 1) * tile, mapSize)};
            x = end;
            if (r.empty()) continue;
            // The same run just above grows down instead.
            auto above = std::find_if(out.begin(), out.end(), [&](const TexelRect& a) {
                return a.x0 == r.x0 && a.x1 == r.x1 && a.y1 == r.y0;
            });
            // With tiles of 64, a run over tiles 2 to 4 in row 5 is (128, 320) to (320, 384); the
            // same run in row 6 stretches it to y 448, which saves a blit.
            if (above != out.end())
                above->y1 = r.y1;
            else
                out.push_back(r);
        }
    }
    return out;
}

ShadowMaps::Tiles ShadowMaps::CasterTiles(const std::vector<GpuInstance>& casters,
                                          int mapSize) const {
    Tiles tiles;
    // Until Place has set a window there is no scale from units to texels.
    if (casters.empty() || window_.z <= 0.0f) return tiles;
    const float texelsPerUnit = float(mapSize) / window_.z;
    for (const GpuInstance& g : casters) {
        // The box's corners lie within half its diagonal of its centre.
        const glm::vec3 ax{g.rows[0], g.rows[4], g.rows[8]}, ay{g.rows[1], g.rows[5], g.rows[9]},
            az{g.rows[2], g.rows[6], g.rows[10]};
        // For a unit cube this is 0.87 units; at 2048 texels over a window of 64 units that makes
        // about 28 texels each way. The bound is generous but holds however the box is turned.
        const float radius =
            0.5f * std::sqrt(glm::dot(ax, ax) + glm::dot(ay, ay) + glm::dot(az, az));
        const glm::vec4 c = viewProj_ * glm::vec4(InstancePosition(g), 1.0f);
        // The projection is orthographic, so w stays 1 and no division is needed.
        const glm::vec2 t = (glm::vec2(c) * 0.5f + 0.5f) * float(mapSize);
        const glm::vec2 lo = t - radius * texelsPerUnit, hi = t + radius * texelsPerUnit;
        // A NaN would pass through the clamp, and converting it to int is undefined.
        if (!std::isfinite(lo.x + lo.y + hi.x + hi.y)) continue;
        // Two texels more: the bilinear lookups read a neighbour.
        const auto clamp = [&](float v) { return int(std::clamp(v, 0.0f, float(mapSize))); };
        // A caster wholly off the map has both edges clamped to the same side, giving an empty
        // rectangle that Add ignores.
        tiles.Add({clamp(std::floor(lo.x) - 2), clamp(std::floor(lo.y) - 2),
                   clamp(std::ceil(hi.x) + 2), clamp(std::ceil(hi.y) + 2)},
                  mapSize);
    }
    return tiles;
}

void ShadowMaps::Draw(Map& m, const std::vector<GpuInstance>& casters, InstancedMesh& cube,
                      const gl::Program& depth) {
    if (&m == &dynamic_) {
        // Start from the still boxes' shadows: where the moving ones are now, and where they
        // were (their old shadows go).
        const Tiles now = CasterTiles(casters, size_);
        Tiles copy = now;
        copy |= dynamicStale_ ? Tiles::All() : dynamicDrawn_;
        lastCopyTexels_ = 0;
        if (!copy.empty()) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, static_.fbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, dynamic_.fbo);
            for (const TexelRect& r : copy.Rects(size_)) {
                // Depth can only be blitted with GL_NEAREST and between matching formats, which
                // holds as Create makes both maps alike. The scissor must be off here, as it would
                // cut the copy.
                glBlitFramebuffer(r.x0, r.y0, r.x1, r.y1, r.x0, r.y0, r.x1, r.y1,
                                  GL_DEPTH_BUFFER_BIT | GL_COLOR_BUFFER_BIT, GL_NEAREST);
                lastCopyTexels_ += r.texels();
            }
        }
        // Remembers these tiles so that the next draw restores them once the casters have moved
        // on.
        dynamicDrawn_ = now;
        dynamicStale_ = false;
    } else {
        // The still map is about to change, so every tile of the moving map is out of date and the
        // next dynamic draw copies it whole.
        dynamicStale_ = true;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, m.fbo);
    glViewport(0, 0, size_, size_);
    // The moving map is not cleared, as that would wipe out the still shadows just copied into it.
    if (&m == &static_) Clear();
    // The outermost texels stay lit: the mask is clamped to them.
    glEnable(GL_SCISSOR_TEST);
    glScissor(1, 1, size_ - 2, size_ - 2);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depths away from the light, so that lit faces do not shadow themselves
    // through rounding.
    glPolygonOffset(2.0f, 4.0f);
    depth.Use();
    glUniformMatrix4fv(depth.Uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj_));
    // sun_ is the way the light travels, so -sun_ points from the scene toward the light.
    cube.DrawFacing(casters, -sun_, true);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void ShadowMaps::DrawStatic(const std::vector<GpuInstance>& casters, InstancedMesh& cube,
                            const gl::Program& depth) {
    Draw(static_, casters, cube, depth);
}

void ShadowMaps::DrawDynamic(const std::vector<GpuInstance>& casters, InstancedMesh& cube,
                             const gl::Program& depth) {
    Draw(dynamic_, casters, cube, depth);
}

namespace {
void BindTexture(int unit, GLuint texture) {
    glActiveTexture(GLenum(GL_TEXTURE0 + unit));
    glBindTexture(GL_TEXTURE_2D, texture);
}
}  // namespace

// Still casters only: a moving box never appears in this map.
void ShadowMaps::BindStill(int unit) const {
    BindTexture(unit, static_.texture);
}

// The mask of the moving map, so the floor gets the shadows of both still and moving casters.
void ShadowMaps::BindMask(int unit) const {
    BindTexture(unit, dynamic_.mask);
}

// Holds the still casters too, but only as of the last DrawDynamic, so that has to run after a
// still redraw even with no moving casters.
void ShadowMaps::Bind(int unit) const {
    BindTexture(unit, dynamic_.texture);
}

}  // namespace quarrow
