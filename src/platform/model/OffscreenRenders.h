#pragma once
// Pictures for the interface: costume headshots and map thumbnails rendered into textures, and
// pictures read from PNG files (the tutorial's slides). Game code asks; the renderer draws or
// reads each request once and registers the result in the TextureRegistry under its name (an
// Image widget then shows it). A service on the Engine; headless nothing draws them and at most
// kMaxPending of each kind wait.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/Animator.h"
#include "platform/model/Camera.h"

namespace quarrow {

class BlockyModel;
class Engine;

struct OffscreenBox {
    glm::mat4 world{1.0f};  // the unit cube -> picture space
    glm::vec4 colour{1.0f};
    float emissive = 0.0f;
    std::string texture;
};

struct OffscreenRequest {
    std::string textureName;
    glm::ivec2 size{256, 256};  // pixels
    std::vector<OffscreenBox> boxes;
    // The camera that takes the picture.
    glm::vec3 cameraPosition{0.0f, 0.0f, -5.0f};
    glm::quat cameraRotation{1.0f, 0.0f, 0.0f, 0.0f};
    Projection projection = Projection::Perspective;
    float fieldOfView = 30.0f;
    float orthographicSize = 5.0f;
    glm::vec4 background{0.0f};                     // alpha 0: transparent behind the subject
    glm::vec3 lightDirection{-0.4f, -0.8f, 0.45f};  // the way the light travels
    glm::vec3 lightColour{1.0f, 0.96f, 0.9f};
    glm::vec3 ambient{0.45f, 0.47f, 0.55f};
};

// A picture file to show under a texture name.
struct PictureFile {
    std::string textureName;
    std::filesystem::path file;  // PNG (anything stb_image reads)
};

class OffscreenRenders {
public:
    static constexpr std::size_t kMaxPending = 64;

    void Request(OffscreenRequest request);
    std::vector<OffscreenRequest> Take() { return std::exchange(pending_, {}); }
    const std::vector<OffscreenRequest>& pending() const { return pending_; }

    // A file read once per texture name and file: asking again for a picture already shown
    // costs nothing. A file that cannot be read is logged and its images show their placeholder.
    void LoadFile(std::string textureName, std::filesystem::path file);
    std::vector<PictureFile> TakeFiles() { return std::exchange(files_, {}); }
    const std::vector<PictureFile>& pendingFiles() const { return files_; }

    // A head-and-shoulders picture of a model from the front (it faces +Z), framed on its
    // "head" part when it has one, else on the whole model.
    static OffscreenRequest Portrait(const BlockyModel& model, const Pose* pose, std::string name,
                                     int pixels = 256);
    // A map from straight above, framing every box.
    static OffscreenRequest Thumbnail(std::vector<OffscreenBox> boxes, std::string name,
                                      int pixels = 256);

    static OffscreenRenders& Of(Engine& engine);

private:
    std::vector<OffscreenRequest> pending_;
    std::vector<PictureFile> files_;
};

}  // namespace quarrow
