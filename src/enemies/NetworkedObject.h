#pragma once
// Creating and destroying the entities that the host owns here (enemies, power-up drops):
// through the network session when one runs, else as local entities (tools and benchmarks run
// the same components without a session).
#include <glm/glm.hpp>

#include <string_view>

namespace quarrow {

class Engine;
class GameObject;

// Null (with the reason logged) when the template cannot be created.
GameObject* CreateNetworked(Engine& engine, std::string_view templateName,
                            const glm::vec3& position);
void DestroyNetworked(GameObject& object);

}  // namespace quarrow
