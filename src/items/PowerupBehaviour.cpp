#include "items/PowerupBehaviour.h"

#include "net/NetSession.h"
#include "platform/core/Engine.h"

namespace quarrow {

void PowerupBehaviour::OnTriggerEnter(const Collision& other) {
    // Players' colliders carry "Player" (the pick-up collider of the design is "Player1").
    if ((other.tag != "Player1" && other.tag != "Player") || !isOwner()) return;
    if (gameObject().destroyed()) return;
    if (NetSession* net = engine().Get<NetSession>(); net && isAttached())
        net->Destroy(gameObject());
    else
        engine().Destroy(gameObject());
}

}  // namespace quarrow
