/*
 * Creates the settings object, marked to survive scene loads, and finds it again by its component
 * type from whichever scene is running.
 */
#include "match/IntersceneGlobal.h"

#include "platform/core/Engine.h"

namespace quarrow {

IntersceneGlobal& IntersceneGlobal::Create(Engine& engine) {
    GameObject& o = engine.CreateObject("IntersceneGlobal");
    o.survivesSceneLoads = true;
    return o.AddComponent<IntersceneGlobal>();
}

IntersceneGlobal* IntersceneGlobal::Find(Engine& engine) {
    return engine.FindComponent<IntersceneGlobal>();
}

}  // namespace quarrow
