/*
 * Grabs the bound framebuffer as 8-bit RGB, turns the rows over in memory and has stb write them
 * as a PNG.
 */
#include "platform/render/Screenshot.h"

#include <stb/stb_image_write.h>

#include <algorithm>
#include <vector>

#include "platform/render/Gl.h"

namespace quarrow {

bool SaveScreenshot(const std::filesystem::path& file, glm::ivec2 size, std::string* error) {
    if (size.x <= 0 || size.y <= 0) {
        if (error) *error = "the window has no pixels";
        return false;
    }
    std::vector<unsigned char> pixels(std::size_t(size.x) * std::size_t(size.y) * 3);
    // Packs the rows without padding: at GL's default alignment of 4, a 5-pixel row would take 16
    // bytes instead of 15 and the read would run past the buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size.x, size.y, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    // OpenGL's rows start at the bottom; PNG's at the top.
    const std::size_t row = std::size_t(size.x) * 3;
    std::vector<unsigned char> flipped(pixels.size());
    for (int y = 0; y < size.y; ++y)
        std::copy_n(&pixels[std::size_t(size.y - 1 - y) * row], row,
                    &flipped[std::size_t(y) * row]);
    if (file.has_parent_path()) {
        std::error_code ec;
        // Passing ec keeps this from throwing; if the folder is still missing, the write below
        // fails and reports it.
        std::filesystem::create_directories(file.parent_path(), ec);
    }
    if (!stbi_write_png(file.string().c_str(), size.x, size.y, 3, flipped.data(), int(row))) {
        if (error) *error = "cannot write " + file.string();
        return false;
    }
    return true;
}

}  // namespace quarrow
