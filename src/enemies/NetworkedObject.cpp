/*
 * Creates and destroys objects through the network session, falling back to the engine.
 */
#include "enemies/NetworkedObject.h"

#include "net/NetSession.h"
#include "platform/core/Engine.h"

namespace quarrow {

GameObject* CreateNetworked(Engine& engine, std::string_view templateName,
                            const glm::vec3& position) {
    NetSession* net = engine.Get<NetSession>();
    if (net && net->IsRunning()) return net->Instantiate(templateName, position);
    GameObject* o = engine.Instantiate(templateName, position);
    // Only this path attaches the entity itself; a failed creation stays null.
    if (o) NetEntity::AttachLocal(*o);
    return o;
}

void DestroyNetworked(GameObject& object) {
    // A session that exists but is not running still takes this path, unlike in CreateNetworked.
    if (NetSession* net = object.engine().Get<NetSession>())
        net->Destroy(object);  // a local entity is simply destroyed
    else
        object.engine().Destroy(object);
}

}  // namespace quarrow
