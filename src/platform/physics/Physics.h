#pragma once
// Physics on the ground plane, with Box2D: world X is Box2D x, world Z is Box2D y; height (Y)
// stays in our transforms. Every Collider gets its own body: static when its object has no
// Rigidbody, else the Rigidbody's type. Bodies never rotate from contacts; their heading follows
// the transform's yaw.
#include <glm/glm.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class b2World;

namespace quarrow {

class Collider;
class Engine;
class GameObject;

struct RaycastHit {
    Collider* collider = nullptr;
    GameObject* gameObject = nullptr;
    glm::vec3 point{0.0f};   // at the ray's height
    glm::vec3 normal{0.0f};  // in the ground plane, unit length
    float distance = 0.0f;   // along the ray, in the ground plane
};

struct QueryFilter {
    bool hitTriggers = false;
    const GameObject* ignore = nullptr;  // this object and its children are skipped
    std::function<bool(const Collider&)> accept;  // optional extra test
};

class Physics {
public:
    explicit Physics(Engine& engine);
    ~Physics();
    Physics(const Physics&) = delete;
    Physics& operator=(const Physics&) = delete;

    // Pushes moved transforms in, steps, reads dynamic bodies out, then runs contact callbacks.
    void Step(float dt);

    // The closest hit within maxDistance along direction (its Y is ignored), or none.
    std::optional<RaycastHit> Raycast(const glm::vec3& origin, const glm::vec3& direction,
                                      float maxDistance, const QueryFilter& filter = {});
    // Every hit, closest first.
    std::vector<RaycastHit> RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                       float maxDistance, const QueryFilter& filter = {});
    // Every collider overlapping the circle of this radius around centre: one entry each.
    std::vector<Collider*> OverlapSphere(const glm::vec3& centre, float radius,
                                         const QueryFilter& filter = {.hitTriggers = true});
    // Pushes dynamic bodies within radius away from centre; the impulse falls off linearly.
    void AddExplosionForce(const glm::vec3& centre, float radius, float impulse);

    std::size_t colliderCount() const { return colliders_.size(); }

private:
    friend class Collider;
    friend class Rigidbody;
    class ContactRecorder;
    struct ContactEvent {
        bool begin;
        std::uint32_t a, b;
    };
    struct PairHash {
        std::size_t operator()(const std::pair<std::uint32_t, std::uint32_t>& p) const {
            return std::hash<std::uint64_t>()((std::uint64_t(p.first) << 32) | p.second);
        }
    };

    void Add(Collider& c);
    void Remove(Collider& c);
    void CreateBody(Collider& c);
    void SyncIn();
    void SyncOut();
    void EnsureBodies();
    void DispatchContacts();
    void Deliver(bool trigger, int kind, Collider& self, Collider& other);

    Engine& engine_;
    std::unique_ptr<b2World> world_;
    std::unique_ptr<ContactRecorder> recorder_;
    std::unordered_map<std::uint32_t, Collider*> colliders_;
    std::vector<Collider*> unbuilt_;
    std::vector<Collider*> moving_;  // colliders with a Rigidbody, read back after each step
    std::uint32_t nextSerial_ = 1;
    std::vector<ContactEvent> events_;
    std::unordered_set<std::pair<std::uint32_t, std::uint32_t>, PairHash> triggerPairs_;
    bool removing_ = false;
};

}  // namespace quarrow
