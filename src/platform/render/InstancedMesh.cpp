#include "platform/render/InstancedMesh.h"

#include <algorithm>
#include <cmath>

namespace quarrow {
namespace {

std::uint8_t Byte(float v) {
    return std::uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

struct Vertex {
    float pos[3];
    float normal[3];
};

// The cube's indices: first all six faces (36), then for each of the eight viewing octants
// (bit 0: +X faces the viewer, else -X; bit 1: +Y; bit 2: +Z) its three faces (18 each).
constexpr int kFacesFirst = 36;
constexpr int kFacesCount = 18;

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
        for (std::uint16_t i : {0, 1, 2, 0, 2, 3}) idx.push_back(std::uint16_t(base + i));
    }
    // Faces in the order above: +X, -X, +Y, -Y, +Z, -Z.
    for (int octant = 0; octant < 8; ++octant)
        for (int axis = 0; axis < 3; ++axis) {
            const int face = axis * 2 + ((octant >> axis) & 1 ? 0 : 1);
            for (int k = 0; k < 6; ++k) idx.push_back(idx[std::size_t(face * 6 + k)]);
        }
}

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
    std::vector<Vertex> vertices;
    std::vector<std::uint16_t> indices;
    if (shape == Shape::Cube)
        CubeMesh(vertices, indices);
    else
        QuadMesh(vertices, indices);
    indexCount_ = GLsizei(indices.size());

    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &vertices_);
    glBindBuffer(GL_ARRAY_BUFFER, vertices_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(Vertex)), vertices.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, normal)));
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
    PointInstances(0);
    glBindVertexArray(0);
    cube_ = shape == Shape::Cube;
}

InstancedMesh::~InstancedMesh() {
    glDeleteBuffers(1, &instances_);
    glDeleteBuffers(1, &indices_);
    glDeleteBuffers(1, &vertices_);
    glDeleteVertexArrays(1, &vao_);
}

// Instance attributes start at instance first of the buffer (GL 3.3 has no base instance).
void InstancedMesh::PointInstances(std::size_t first) {
    const std::size_t base = first * sizeof(GpuInstance);
    for (int i = 0; i < 3; ++i)
        glVertexAttribPointer(GLuint(2 + i), 4, GL_FLOAT, GL_FALSE, sizeof(GpuInstance),
                              reinterpret_cast<void*>(base + sizeof(float) * 4 * std::size_t(i)));
    glVertexAttribPointer(5, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(GpuInstance),
                          reinterpret_cast<void*>(base + offsetof(GpuInstance, colour)));
    glVertexAttribPointer(6, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(GpuInstance),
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
    PointInstances(0);
    glDrawElementsInstanced(GL_TRIANGLES, cube_ ? kFacesFirst : indexCount_, GL_UNSIGNED_SHORT,
                            nullptr, GLsizei(count));
    glBindVertexArray(0);
}

void InstancedMesh::DrawFacing(const GpuInstance* instances, std::size_t count, glm::vec3 viewer,
                               bool directional) {
    if (count == 0) return;
    if (!cube_) {
        Draw(instances, count);
        return;
    }
    // Which octant each box sees the viewer in, from the box's own (scaled) axes.
    octants_.resize(count);
    std::size_t counts[8] = {};
    for (std::size_t i = 0; i < count; ++i) {
        const GpuInstance& g = instances[i];
        const glm::vec3 d = directional ? viewer : viewer - InstancePosition(g);
        const glm::vec3 ax{g.rows[0], g.rows[4], g.rows[8]}, ay{g.rows[1], g.rows[5], g.rows[9]},
            az{g.rows[2], g.rows[6], g.rows[10]};
        const int o = (glm::dot(d, ax) > 0 ? 1 : 0) | (glm::dot(d, ay) > 0 ? 2 : 0) |
                      (glm::dot(d, az) > 0 ? 4 : 0);
        octants_[i] = std::uint8_t(o);
        ++counts[o];
    }
    std::size_t start[8], next[8];
    for (std::size_t o = 0, sum = 0; o < 8; ++o) {
        start[o] = next[o] = sum;
        sum += counts[o];
    }
    grouped_.resize(count);
    for (std::size_t i = 0; i < count; ++i) grouped_[next[octants_[i]]++] = instances[i];

    glBindVertexArray(vao_);
    Upload(grouped_.data(), grouped_.size());
    for (int o = 0; o < 8; ++o) {
        if (counts[o] == 0) continue;
        PointInstances(start[o]);
        const std::size_t firstIndex =
            std::size_t(kFacesFirst + kFacesCount * o) * sizeof(std::uint16_t);
        glDrawElementsInstanced(GL_TRIANGLES, kFacesCount, GL_UNSIGNED_SHORT,
                                reinterpret_cast<void*>(firstIndex), GLsizei(counts[o]));
    }
    glBindVertexArray(0);
}

}  // namespace quarrow
