/*
 * Looks the manager up by tag only while the stored reference is null, so a new scene's manager is
 * found on the next call.
 */
#include "player/ManagerLink.h"

#include "match/InGameManager.h"

namespace quarrow {

InGameManager* ManagerLink::Get(Engine& engine) {
    GameObject* o = object_.get();
    if (!o) {
        o = engine.FindWithTag("InGameManager");
        object_ = ObjectRef(o);
    }
    return o ? o->GetComponent<InGameManager>() : nullptr;
}

}  // namespace quarrow
