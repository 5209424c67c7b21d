#include "platform/render/InstancedMesh.h"

#include <algorithm>
#include <cmath>

#include "platform/render/FaceLights.h"

namespace quarrow {
namespace {

// A sphere about the box's centre that holds its corners.
float BoundingRadius(const GpuInstance& g) {
    float r = 0.0f;
    for (int a = 0; a < 3; ++a)
        r += glm::length(glm::vec3(g.rows[a], g.rows[4 + a], g.rows[8 + a]));
    return 0.5f * r;
}

std::uint8_t Byte(float v) {
    return std::uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// Two triangles of a face from its four corners.
constexpr std::uint16_t kQuad[6] = {0, 1, 2, 0, 2, 3};

template <typename Vertex>
void CubeMesh(std::vector<Vertex>& v, std::vector<std::uint16_t>& idx) {
    // Each face: its normal axis and sign; corners counter-clockwise seen from outside.
    const float n[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (int f = 0; f < 6; ++f) {
        const glm::vec3 normal(n[f][0], n[f][1], n[f][2]);
        const glm::vec3 a = std::abs(normal.y) > 0.5f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
        const glm::vec3 u = glm::cross(a, normal);  // u x w = normal: counter-clockwise outside
        const glm::vec3 w = glm::cross(normal, u);
        const std::uint16_t base = std::uint16_t(v.size());
        const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const auto& c : corners) {
            const glm::vec3 p = 0.5f * (normal + c[0] * u + c[1] * w);
            v.push_back({{p.x, p.y, p.z}, {normal.x, normal.y, normal.z}});
        }
        for (std::uint16_t i : kQuad) idx.push_back(std::uint16_t(base + i));
    }
}

template <typename Vertex>
void QuadMesh(std::vector<Vertex>& v, std::vector<std::uint16_t>& idx) {
    // Facing up (+Y), counter-clockwise seen from above.
    v = {{{-0.5f, 0, -0.5f}, {0, 1, 0}},
         {{-0.5f, 0, 0.5f}, {0, 1, 0}},
         {{0.5f, 0, 0.5f}, {0, 1, 0}},
         {{0.5f, 0, -0.5f}, {0, 1, 0}}};
    idx = {0, 1, 2, 0, 2, 3};
}

}  // namespace

GpuInstance PackInstance(const glm::mat4& m, const glm::vec4& colour, float emissive, int layer,
                         float extra) {
    GpuInstance g;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) g.rows[r * 4 + c] = m[c][r];
    g.colour[0] = Byte(colour.r);
    g.colour[1] = Byte(colour.g);
    g.colour[2] = Byte(colour.b);
    g.colour[3] = Byte(colour.a);
    g.params[0] = Byte(emissive);
    g.params[1] = std::uint8_t(std::clamp(layer, 0, 255));
    g.params[2] = Byte(extra);
    // Boxes up to a few units get the local lights per vertex; floors and other huge boxes
    // (whose corners are far apart) get them from the light pools instead.
    const float reach = std::max(
        {glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))});
    g.params[3] = reach <= 6.0f ? 255 : 0;
    return g;
}

InstancedMesh::InstancedMesh(Shape shape) {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint16_t> indices;
    if (shape == Shape::Cube)
        CubeMesh(vertices, indices);
    else
        QuadMesh(vertices, indices);
    indexCount_ = GLsizei(indices.size());
    meshVertices_ = vertices;

    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &vertices_);
    glBindBuffer(GL_ARRAY_BUFFER, vertices_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(MeshVertex)), vertices.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glGenBuffers(1, &indices_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(std::uint16_t)),
                 indices.data(), GL_STATIC_DRAW);

    glGenBuffers(1, &instances_);
    glBindBuffer(GL_ARRAY_BUFFER, instances_);
    for (GLuint a = 2; a <= 6; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    PointInstanceAttributes(0, sizeof(GpuInstance));
    glBindVertexArray(0);
    cube_ = shape == Shape::Cube;
}

InstancedMesh::~InstancedMesh() {
    if (expandedVao_) {
        glDeleteBuffers(1, &expandedIndexBuffer_);
        glDeleteBuffers(1, &expandedBuffer_);
        glDeleteVertexArrays(1, &expandedVao_);
    }
    glDeleteBuffers(1, &instances_);
    glDeleteBuffers(1, &indices_);
    glDeleteBuffers(1, &vertices_);
    glDeleteVertexArrays(1, &vao_);
}

// The box attributes (locations 2-6) at this byte offset, every stride bytes.
void InstancedMesh::PointInstanceAttributes(std::size_t base, GLsizei stride) {
    for (int i = 0; i < 3; ++i)
        glVertexAttribPointer(GLuint(2 + i), 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(base + sizeof(float) * 4 * std::size_t(i)));
    glVertexAttribPointer(5, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<void*>(base + offsetof(GpuInstance, colour)));
    glVertexAttribPointer(6, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<void*>(base + offsetof(GpuInstance, params)));
}

void InstancedMesh::Upload(const GpuInstance* data, std::size_t count) {
    glBindBuffer(GL_ARRAY_BUFFER, instances_);
    const std::size_t bytes = count * sizeof(GpuInstance);
    if (bytes > capacity_) capacity_ = std::max(bytes, capacity_ * 2);
    // A fresh store each time (orphaning): the driver may still be reading the last one.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(capacity_), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), data);
}

void InstancedMesh::Draw(const GpuInstance* data, std::size_t count) {
    if (count == 0) return;
    glBindVertexArray(vao_);
    Upload(data, count);
    glDrawElementsInstanced(GL_TRIANGLES, indexCount_, GL_UNSIGNED_SHORT, nullptr, GLsizei(count));
    glBindVertexArray(0);
}

void InstancedMesh::DrawFacing(const GpuInstance* instances, std::size_t count, glm::vec3 viewer,
                               bool directional, float focalPixels, const FaceLights* lights) {
    if (count == 0) return;
    if (!cube_) {
        Draw(instances, count);
        return;
    }
    Expand(facing_, instances, count, viewer, directional, focalPixels, lights);
    DrawExpanded(facing_);
}

void InstancedMesh::Expand(Facing& into, const GpuInstance* instances, std::size_t count,
                           glm::vec3 viewer, bool directional, float focalPixels,
                           const FaceLights* lights) const {
    // Written in place: the store only grows, so a frame neither clears nor reallocates it.
    if (into.vertices.size() < count * 12) into.vertices.resize(count * 12);
    into.count = 0;
    if (lights && lights->empty()) lights = nullptr;
    for (std::size_t i = 0; i < count; ++i)
        AppendFacing(into, instances[i], viewer, directional, focalPixels, lights);
}

void InstancedMesh::DrawExpanded(const Facing& batch) {
    const std::size_t faces = batch.faces();
    if (faces == 0) return;
    if (!expandedVao_) SetUpExpanded();
    glBindVertexArray(expandedVao_);
    glBindBuffer(GL_ARRAY_BUFFER, expandedBuffer_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(batch.count * sizeof(ExpandedVertex)),
                 batch.vertices.data(), GL_STREAM_DRAW);
    // Every face is the same two triangles of its four corners, so the indices depend only on
    // how many faces there are: kept, and grown when a draw needs more.
    if (faces > indexedFaces_) {
        indexedFaces_ = std::max(faces, indexedFaces_ * 2);
        std::vector<std::uint32_t> indices;
        indices.reserve(indexedFaces_ * 6);
        for (std::size_t f = 0; f < indexedFaces_; ++f)
            for (std::uint16_t k : kQuad) indices.push_back(std::uint32_t(f * 4 + k));
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(std::uint32_t)),
                     indices.data(), GL_STATIC_DRAW);
    }
    glDrawElements(GL_TRIANGLES, GLsizei(faces * 6), GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
}

float FocalPixels(const glm::mat4& viewProj, int viewportHeight) {
    // The clip w row holds the view's depth axis (perspective) or nothing (orthographic); the y
    // row is the depth axis' partner scaled by the projection's focal length.
    const glm::vec3 w(viewProj[0][3], viewProj[1][3], viewProj[2][3]);
    if (glm::length(w) < 1e-6f) return 0.0f;
    const glm::vec3 y(viewProj[0][1], viewProj[1][1], viewProj[2][1]);
    return glm::length(y) / glm::length(w) * 0.5f * float(viewportHeight);
}

namespace {

// The thin axis of a plate whose edges are a pixel wide or less from the viewer, else -1.
int SliverAxis(const glm::vec3 axes[3], glm::vec3 toViewer, float focalPixels) {
    float length[3];
    for (int a = 0; a < 3; ++a) length[a] = glm::length(axes[a]);
    const int thin = int(std::min_element(length, length + 3) - length);
    const float t = length[thin];
    if (t > kPlateThickness || t * 2.0f > std::min(length[(thin + 1) % 3], length[(thin + 2) % 3]))
        return -1;
    const float distance = glm::length(toViewer);
    if (distance < 1e-4f) return -1;
    // The edge's width across the line of sight, in pixels.
    const float along = glm::dot(axes[thin], toViewer) / (t * distance);
    const float pixels =
        t * focalPixels / distance * std::sqrt(std::max(0.0f, 1.0f - along * along));
    return pixels <= 1.0f ? thin : -1;
}

}  // namespace

int InstancedMesh::FacingFaces(const GpuInstance& g, glm::vec3 viewer, bool directional,
                               float focalPixels, int faces[3]) {
    const glm::vec3 d = directional ? viewer : viewer - InstancePosition(g);
    const glm::vec3 axes[3] = {{g.rows[0], g.rows[4], g.rows[8]},
                               {g.rows[1], g.rows[5], g.rows[9]},
                               {g.rows[2], g.rows[6], g.rows[10]}};
    const int sliver = directional || focalPixels <= 0.0f ? -1 : SliverAxis(axes, d, focalPixels);
    const std::uint8_t hidden = g.params[2];
    int n = 0;
    for (int axis = 0; axis < 3; ++axis) {
        if (sliver >= 0 && axis != sliver) continue;  // only the broad face shows
        const int face = axis * 2 + (glm::dot(d, axes[axis]) > 0 ? 0 : 1);
        if (!(hidden & (1u << face))) faces[n++] = face;
    }
    return n;
}

// The (at most three) faces of one box that can face the viewer, found from the box's own
// (scaled) axes, each vertex carrying the box's attributes and the local light on it.
void InstancedMesh::AppendFacing(Facing& into, const GpuInstance& g, glm::vec3 viewer,
                                 bool directional, float focalPixels,
                                 const FaceLights* lights) const {
    int faces[3];
    const int n = FacingFaces(g, viewer, directional, focalPixels, faces);
    const std::uint32_t reaching =
        lights ? lights->Reaching(InstancePosition(g), BoundingRadius(g)) : 0;
    ExpandedVertex* out = into.vertices.data() + into.count;
    for (int f = 0; f < n; ++f) {  // faces are stored +X, -X, +Y, -Y, +Z, -Z, four corners each
        for (int k = 0; k < 4; ++k) {
            const MeshVertex& corner = meshVertices_[std::size_t(faces[f] * 4 + k)];
            const glm::vec3 light =
                reaching ? CornerLight(g, corner, *lights, reaching) : glm::vec3(0.0f);
            *out++ = {corner, g, {light.x, light.y, light.z}};
        }
    }
    into.count += std::size_t(n) * 4;
}

// As the box vertex shader places and turns the corner.
glm::vec3 InstancedMesh::CornerLight(const GpuInstance& g, const MeshVertex& corner,
                                     const FaceLights& lights, std::uint32_t reaching) {
    glm::vec3 world = InstancePosition(g), normal(0.0f);
    for (int r = 0; r < 3; ++r) {
        const float* row = g.rows + 4 * r;
        world[r] += row[0] * corner.pos[0] + row[1] * corner.pos[1] + row[2] * corner.pos[2];
        normal[r] =
            row[0] * corner.normal[0] + row[1] * corner.normal[1] + row[2] * corner.normal[2];
    }
    const float length = glm::length(normal);
    if (length < 1e-6f) return glm::vec3(0.0f);
    return lights.At(world, normal / length, corner.pos[1] + 0.5f, reaching);
}

void InstancedMesh::SetUpExpanded() {
    glGenVertexArrays(1, &expandedVao_);
    glBindVertexArray(expandedVao_);
    glGenBuffers(1, &expandedBuffer_);
    glGenBuffers(1, &expandedIndexBuffer_);
    glBindBuffer(GL_ARRAY_BUFFER, expandedBuffer_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, expandedIndexBuffer_);
    for (GLuint a = 0; a <= 7; ++a) glEnableVertexAttribArray(a);
    const GLsizei stride = sizeof(ExpandedVertex);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(ExpandedVertex, corner.pos)));
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(ExpandedVertex, corner.normal)));
    PointInstanceAttributes(offsetof(ExpandedVertex, box), stride);
    glVertexAttribPointer(7, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(ExpandedVertex, light)));
    glBindVertexArray(0);
}

}  // namespace quarrow
