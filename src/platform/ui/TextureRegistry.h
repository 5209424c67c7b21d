#pragma once
// Textures the interface can show by name: costume headshots and map thumbnails rendered by the
// renderer, pictures made at start-up. A service on the Engine; headless it stays empty and
// images draw their placeholder colour.
#include <glm/glm.hpp>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace quarrow {
class Engine;
}

namespace quarrow::ui {

struct TextureInfo {
    std::uint64_t handle = 0;  // the renderer's texture (an OpenGL texture name)
    glm::ivec2 size{0};        // pixels
    bool flipped = false;      // rows stored bottom-up (rendered images): drawn upside down
};

class TextureRegistry {
public:
    void Set(std::string name, TextureInfo info) { textures_[std::move(name)] = info; }
    void Remove(std::string_view name) {
        if (auto it = textures_.find(name); it != textures_.end()) textures_.erase(it);
    }
    const TextureInfo* Find(std::string_view name) const {
        auto it = textures_.find(name);
        return it == textures_.end() ? nullptr : &it->second;
    }
    std::size_t size() const { return textures_.size(); }

    static TextureRegistry& Of(Engine& engine);

private:
    std::map<std::string, TextureInfo, std::less<>> textures_;
};

}  // namespace quarrow::ui
