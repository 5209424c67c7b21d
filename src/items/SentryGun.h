#pragma once
// A sentry gun: a placed item that collects the enemies entering its range volume, turns its
// turret toward the first one it can see and shoots it at its rate. Aiming, effects and sound
// run on every peer; only the host's shots do damage. The time between shots (replicated as
// SentryGunFireRate) grows at every round change while the gun stands.
#include <vector>

#include "items/ItemSound.h"
#include "items/PlacedItem.h"
#include "platform/core/ComponentRef.h"

namespace quarrow {

class InGameManager;

class SentryGun : public PlacedItem {
public:
    // Scene data (the template).
    ComponentRef<InGameManager> inGameManager;  // set by the creator
    ObjectRef sentryAimingDirection;  // invisible pivot: aims, and the sight ray starts there
    ObjectRef sentryTop;              // the turret; its barrels point along its -Z
    ObjectRef rangeObject;            // carries the range volume (a square trigger)
    float scanSpeed = 60.0f;          // idle turning, degrees per second
    float rangeSize = 9.0f;           // the range volume's side along its X: the sight ray's length
    float initialTimeBetweenShots = 0.35f;
    float roundChangeShotDelayIncrease = 0.02f;
    float damage = 20.0f;

    // Running state, per gun and peer.
    float shotTimer = 0.0f;          // seconds since the last shot
    int sentrySound = 0;             // 0-2: the shot sound "Sentry" + this digit
    std::vector<ObjectRef> targets;  // enemies inside the range volume, in order of entry

    void Awake() override;
    void Attached() override;
    void Update() override { SentryLogic(); }

    void SentryLogic();
    void Shoot(GameObject& target);
    void MoveListItemToEnd(const ObjectRef& target);
    // Host, at each round change: the gun fires more slowly.
    void DecreaseFireRate();
    // Sets the scene object's name from Name (nothing calls it: the gun keeps its template name).
    void SetName();

    // The range volume's contacts (forwarded by its object).
    void RangeEntered(const Collision& other);
    void RangeLeft(const Collision& other);

private:
    void TurnAwayFrom(GameObject& pivot, const glm::vec3& point);
    ItemSound sound_;
};

// On the range volume's object: hands its contacts to the gun on the parent.
class SentryRange : public Component {
public:
    SentryGun* gun = nullptr;
    void OnTriggerEnter(const Collision& other) override {
        if (gun) gun->RangeEntered(other);
    }
    void OnTriggerExit(const Collision& other) override {
        if (gun) gun->RangeLeft(other);
    }
};

// Host, at each round change (the round banner): DecreaseFireRate on every sentry gun.
void DecreaseSentryFireRates(Engine& engine);

}  // namespace quarrow
