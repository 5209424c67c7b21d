#pragma once
// The game scene's follow camera: it sits over the centre of the living players and rises as
// the first two of them move apart (times the player's zoom sensitivity). Its rotation is never
// changed; with nobody alive it stays where it is. Explosions kick it briefly (CameraKick),
// unless the player turned that off.
#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/ComponentRef.h"
#include "player/CameraKick.h"
#include "player/ManagerLink.h"

namespace quarrow {

class InGameManager;

class CameraScript : public Component {
public:
    // Scene data (data/player.toml [CameraScript]), world units.
    float xOffset = 0.0f, yOffset = 18.0f, zOffset = -11.0f;
    float zOffsetCoop = -1.5f;        // extra Z while more than one player lives
    float dynamicSensitivity = 0.6f;  // rise per unit of distance between the first two players

    // Running state: userSensitivity is read once on creation; the rest every frame.
    ComponentRef<InGameManager> inGameManager;
    float userSensitivity = 0.0f;  // "cameraZoomSensitivity", 0 to 1
    float dynamicYOffset = 0.0f;
    float distanceMagnitude = 0.0f;  // kept when fewer than two players live
    float sumX = 0.0f, sumZ = 0.0f, avgX = 0.0f, avgZ = 0.0f;
    CameraKick kick;
    bool kickOn = true;  // "cameraShake", read on creation

    void Awake() override;
    void Update() override;

private:
    glm::vec3 Kicked(glm::vec3 rest);

    ManagerLink manager_;
    glm::vec3 rest_{0.0f};  // where the follow put the camera, before the kick
    bool placed_ = false;
};

}  // namespace quarrow
