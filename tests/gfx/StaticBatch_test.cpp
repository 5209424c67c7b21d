/*
 * Checks how still boxes are merged into fewer, larger ones before drawing. Unit cubes are packed
 * as instances and passed to MergeStillBoxes, and the results are read back as size, centre and
 * radius. Boxes may join when they touch, line up and share colour and texture, up to a length
 * limit.
 */
#include "platform/render/StaticBatch.h"

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

namespace quarrow {
namespace {

StillBox Cube(glm::vec3 centre, glm::vec4 colour = {0.5f, 0.3f, 0.2f, 1}, int layer = 1,
              glm::vec3 size = {1, 1, 1}) {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), centre) * glm::scale(glm::mat4(1.0f), size);
    return {PackInstance(m, colour, 0.0f, layer), true};
}

// Reads the diagonal of the matrix rows, which equals the size as long as the box is not turned.
glm::vec3 Size(const GpuInstance& g) {
    return {g.rows[0], g.rows[5], g.rows[10]};
}

TEST(StaticBatch, StacksAndRowsOfOneMaterialBecomeOneBox) {
    std::vector<StillBox> in;
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 2; ++y) in.push_back(Cube({float(x), 0.5f + float(y), 0}));
    const auto out = MergeStillBoxes(in);
    ASSERT_EQ(out.size(), 1u);
    // Centres at x 0 to 3 and y 0.5 and 1.5 average to (1.5, 1, 0). The radius is half the
    // diagonal of 4 by 2 by 1, about 2.29.
    EXPECT_EQ(Size(out[0].box), glm::vec3(4, 2, 1));
    EXPECT_EQ(InstancePosition(out[0].box), glm::vec3(1.5f, 1.0f, 0.0f));
    EXPECT_EQ(out[0].box.params[1], 1) << "keeps its texture";
    EXPECT_NEAR(out[0].radius, 0.5f * std::sqrt(16.0f + 4.0f + 1.0f), 1e-4f);
}

TEST(StaticBatch, DifferentMaterialsGapsTurnsAndLengthsStayApart) {
    std::vector<StillBox> in = {Cube({0, 0.5f, 0}),
                                Cube({1, 0.5f, 0}, {0.9f, 0.1f, 0.1f, 1}),      // another colour
                                Cube({3, 0.5f, 0}),                             // a gap
                                Cube({0, 0.5f, 5}, {0.5f, 0.3f, 0.2f, 1}, 2)};  // another texture
    glm::mat4 turned =
        glm::rotate(glm::translate(glm::mat4(1.0f), {0, 0.5f, 7}), 0.3f, glm::vec3(0, 1, 0));
    in.push_back({PackInstance(turned, {0.5f, 0.3f, 0.2f, 1}, 0, 1), true});
    // Five boxes go in and five come out, as each differs from the others in one respect that
    // forbids joining.
    EXPECT_EQ(MergeStillBoxes(in).size(), 5u);

    std::vector<StillBox> row;
    for (int x = 0; x < 10; ++x) row.push_back(Cube({float(x), 0.5f, 0}));
    const auto merged = MergeStillBoxes(row, 4.0f);
    ASSERT_EQ(merged.size(), 3u) << "runs of at most 4 units: 4 + 4 + 2";
    float total = 0;
    for (const auto& m : merged) total += Size(m.box).x;
    EXPECT_FLOAT_EQ(total, 10.0f);
}

}  // namespace
}  // namespace quarrow
