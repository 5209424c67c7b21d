#pragma once
// Writes what the current framebuffer shows as a PNG (how tests and reviewers look at the game).
#include <glm/glm.hpp>

#include <filesystem>
#include <string>

namespace quarrow {

// Reads the bound framebuffer (size pixels from the bottom-left) and writes it top row first.
bool SaveScreenshot(const std::filesystem::path& file, glm::ivec2 size, std::string* error);

}  // namespace quarrow
