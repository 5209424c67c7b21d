/*
 * Keeps one Box2D body per registered collider and carries positions both ways around each step.
 * Add only queues a collider; EnsureBodies builds what is queued before a step or a query. A step
 * copies changed transforms in, runs the solver, copies dynamic bodies back, and only then calls
 * components about the contacts noted meanwhile. Events and trigger pairs hold serials that are
 * looked up when needed, so a collider destroyed midway is skipped. Queries don't copy transforms
 * in, so they don't see moves made since the last step.
 */
#include "platform/physics/Physics.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace quarrow {
namespace {
b2Vec2 ToB2(const glm::vec3& v) {
    return {v.x, v.z};
}

// Fixtures carry the serial, not the pointer, so a stale event leads to a failed lookup rather
// than to a destroyed collider.
std::uint32_t SerialOf(b2Fixture* f) {
    return std::uint32_t(f->GetUserData().pointer);
}

bool IsUnder(const GameObject* o, const GameObject* root) {
    for (; o; o = o->parent())
        if (o == root) return true;
    return false;
}

bool Accepts(const QueryFilter& f, const Collider& c) {
    if (c.isTrigger && !f.hitTriggers) return false;
    if (f.ignore && IsUnder(&c.gameObject(), f.ignore)) return false;
    return !f.accept || f.accept(c);
}
}  // namespace

// Box2D locks the world while a step reports contacts, so bodies can't be created or destroyed
// there. The recorder only notes serials, and DispatchContacts calls the components after the
// step.
class Physics::ContactRecorder : public b2ContactListener {
public:
    explicit ContactRecorder(Physics& p) : physics_(p) {}
    void BeginContact(b2Contact* c) override { Record(true, c); }
    void EndContact(b2Contact* c) override { Record(false, c); }

private:
    void Record(bool begin, b2Contact* c) {
        if (physics_.removing_) return;  // a destroyed collider reports no exit
        physics_.events_.push_back({begin, SerialOf(c->GetFixtureA()), SerialOf(c->GetFixtureB())});
    }
    Physics& physics_;
};

Physics::Physics(Engine& engine)
    : engine_(engine),
      world_(std::make_unique<b2World>(b2Vec2(0.0f, 0.0f))),
      recorder_(std::make_unique<ContactRecorder>(*this)) {
    world_->SetContactListener(recorder_.get());
}

Physics::~Physics() {
    // Colliders that outlive Physics see a null body. The world is reset by hand because member
    // order alone would destroy recorder_, its listener, first.
    removing_ = true;
    for (auto& [serial, c] : colliders_) c->body_ = nullptr;
    world_.reset();
}

void Physics::Add(Collider& c) {
    // Each registration takes a new serial, so events recorded before a Rebuild no longer match
    // the collider.
    c.serial_ = nextSerial_++;
    colliders_[c.serial_] = &c;
    unbuilt_.push_back(&c);
}

void Physics::Remove(Collider& c) {
    colliders_.erase(c.serial_);
    // Only a collider without a body waits to be built, and only a moving one with a body is
    // read back: clearing a level removes thousands, so the lists are not searched in vain.
    if (!c.body_)
        std::erase(unbuilt_, &c);
    else if (!c.static_)
        std::erase(moving_, &c);
    if (c.body_) {
        removing_ = true;
        world_->DestroyBody(c.body_);
        removing_ = false;
        c.body_ = nullptr;
    }
    std::erase_if(triggerPairs_,
                  [&](const auto& p) { return p.first == c.serial_ || p.second == c.serial_; });
}

// Reads the shape, the scale and the Rigidbody's settings once; later changes to them reach the
// body only through Rebuild.
void Physics::CreateBody(Collider& c) {
    const Rigidbody* rb = c.gameObject().GetComponent<Rigidbody>();
    b2BodyDef def;
    def.type = !rb ? b2_staticBody
                   : (rb->type == Rigidbody::Type::Dynamic ? b2_dynamicBody : b2_kinematicBody);
    def.fixedRotation = true;
    def.linearDamping = rb ? rb->linearDamping : 0.0f;
    const glm::vec3 p = c.transform().position();
    def.position = ToB2(p);
    def.angle = -glm::radians(c.transform().yaw());  // Box2D turns counter-clockwise
    def.enabled = c.isActiveAndEnabled();
    c.body_ = world_->CreateBody(&def);

    b2PolygonShape box;
    b2CircleShape circle;
    b2FixtureDef fd;
    if (c.shape == Collider::Shape::Box) {
        const glm::vec3 s = c.transform().localScale;
        // SetAsBox takes half sizes: 0.5 at a scale of 4 gives 2, a side 4 units long.
        box.SetAsBox(c.halfExtents.x * s.x, c.halfExtents.y * s.z, {c.offset.x, c.offset.y}, 0.0f);
        fd.shape = &box;
    } else {
        circle.m_radius = c.radius;
        circle.m_p = {c.offset.x, c.offset.y};
        fd.shape = &circle;
    }
    fd.isSensor = c.isTrigger;
    fd.friction = 0.0f;
    fd.userData.pointer = c.serial_;
    b2Fixture* fixture = c.body_->CreateFixture(&fd);
    if (rb && rb->mass > 0.0f) {
        // The fixture's density is left at Box2D's default, so the wanted mass is written over
        // what Box2D worked out, keeping its centre. Rotation is fixed, so zero inertia is enough.
        b2MassData md;
        c.body_->GetMassData(&md);
        md.mass = rb->mass;
        md.I = 0.0f;
        c.body_->SetMassData(&md);
    }
    (void)fixture;
    // A velocity set or an impulse added before the body existed takes effect here.
    if (rb) c.body_->SetLinearVelocity({rb->pendingVelocity_.x, rb->pendingVelocity_.z});
    c.lastPosition_ = p;
    c.lastYaw_ = c.transform().yaw();
    c.lastEnabled_ = def.enabled;
    c.static_ = rb == nullptr;
    c.lastLocalPosition_ = c.transform().localPosition;
    c.lastLocalRotation_ = c.transform().localRotation;
    c.lastParent_ = c.transform().parent();
    if (!c.static_) moving_.push_back(&c);
}

void Physics::EnsureBodies() {
    std::vector<Collider*> pending;
    pending.swap(unbuilt_);
    for (Collider* c : pending) CreateBody(*c);
}

void Physics::SyncIn() {
    // Every registered collider has a body after this, which the loop below relies on when it uses
    // body_ unchecked.
    EnsureBodies();
    for (auto& [serial, c] : colliders_) {
        const bool enabled = c->isActiveAndEnabled();
        if (enabled != c->lastEnabled_) {
            // Disabling a body makes Box2D end its contacts, so those exits are recorded now and
            // delivered at the end of this Step.
            c->body_->SetEnabled(enabled);
            c->lastEnabled_ = enabled;
        }
        // The saved position stays old while disabled, so a move made meanwhile is applied on
        // re-enabling.
        if (!enabled) continue;
        const Transform& t = c->transform();
        if (c->static_) {
            // Comparing local values avoids working out world positions for colliders that stand
            // still. Moving only the parent therefore doesn't move a static body.
            if (t.localPosition == c->lastLocalPosition_ &&
                t.localRotation == c->lastLocalRotation_ && t.parent() == c->lastParent_)
                continue;
            c->lastLocalPosition_ = t.localPosition;
            c->lastLocalRotation_ = t.localRotation;
            c->lastParent_ = t.parent();
        }
        const glm::vec3 p = c->transform().position();
        const float yaw = c->transform().yaw();
        if (p != c->lastPosition_ || yaw != c->lastYaw_) {
            c->body_->SetTransform(ToB2(p), -glm::radians(yaw));
            c->body_->SetAwake(true);
            c->lastPosition_ = p;
            c->lastYaw_ = yaw;
        }
    }
}

void Physics::SyncOut() {
    for (Collider* c : moving_) {
        if (!c->lastEnabled_ || c->body_->GetType() != b2_dynamicBody) continue;
        const b2Vec2 b = c->body_->GetPosition();
        glm::vec3 p = c->transform().position();
        p.x = b.x;
        p.z = b.y;
        c->transform().SetPosition(p);
        // Read back rather than copied from p: going through a parent's transform may round the
        // value, and SyncIn's exact comparison would then take that for a move and place the body
        // again.
        c->lastPosition_ = c->transform().position();
    }
}

void Physics::Step(float dt) {
    SyncIn();
    world_->Step(dt, 8, 3);
    SyncOut();
    DispatchContacts();
}

// kind is 0 for enter, 1 for stay and 2 for exit. Solid contacts have no stay call, so only
// triggers use 1.
void Physics::Deliver(bool trigger, int kind, Collider& self, Collider& other) {
    GameObject& o = self.gameObject();
    const Collision info{&other, &other.gameObject(), other.gameObject().tag,
                         other.gameObject().name};
    // Indexing and reading the size each time let a callback add components to this object, which
    // could invalidate iterators.
    for (std::size_t i = 0; i < o.components().size(); ++i) {
        Component* comp = o.components()[i].get();
        if (!comp->enabled) continue;
        if (trigger) {
            if (kind == 0) comp->OnTriggerEnter(info);
            if (kind == 1) comp->OnTriggerStay(info);
            if (kind == 2) comp->OnTriggerExit(info);
        } else {
            if (kind == 0) comp->OnCollisionEnter(info);
            if (kind == 2) comp->OnCollisionExit(info);
        }
    }
}

void Physics::DispatchContacts() {
    // Pairs that were already touching get their Stay before this tick's new events.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> staying(triggerPairs_.begin(),
                                                                 triggerPairs_.end());
    // The set's order is unspecified; sorting makes the order of the callbacks repeatable.
    std::sort(staying.begin(), staying.end());
    std::vector<ContactEvent> events;
    // Events recorded during the callbacks below go into the emptied events_ and wait for the next
    // dispatch.
    events.swap(events_);
    auto lookup = [&](std::uint32_t s) -> Collider* {
        auto it = colliders_.find(s);
        return it == colliders_.end() ? nullptr : it->second;
    };
    for (const auto& [a, b] : staying) {
        Collider* ca = lookup(a);
        Collider* cb = lookup(b);
        if (!ca || !cb || !triggerPairs_.contains({a, b})) continue;
        Deliver(true, 1, *ca, *cb);
        // The first call may have destroyed either side, so both are looked up again.
        if ((cb = lookup(b)) && (ca = lookup(a))) Deliver(true, 1, *cb, *ca);
    }
    for (const ContactEvent& e : events) {
        Collider* ca = lookup(e.a);
        Collider* cb = lookup(e.b);
        if (!ca || !cb) continue;
        const bool trigger = ca->isTrigger || cb->isTrigger;
        // Pairs are keyed lower serial first, so 7 touching 3 and 3 touching 7 are both (3, 7). A
        // begin already in the set, or an end not in it, is dropped, so a trigger pair doesn't get
        // two Enters in a row.
        const auto key = std::minmax(e.a, e.b);
        if (trigger) {
            if (e.begin && !triggerPairs_.insert(key).second) continue;
            if (!e.begin && triggerPairs_.erase(key) == 0) continue;
        }
        const int kind = e.begin ? 0 : 2;
        Deliver(trigger, kind, *ca, *cb);
        if ((ca = lookup(e.a)) && (cb = lookup(e.b))) Deliver(trigger, kind, *cb, *ca);
    }
}

std::vector<RaycastHit> Physics::RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                            float maxDistance, const QueryFilter& filter) {
    EnsureBodies();
    std::vector<RaycastHit> hits;
    const glm::vec2 d(direction.x, direction.z);
    const float len = glm::length(d);
    // A direction straight up or down has no length on the ground plane and finds nothing.
    // Otherwise (3, 9, 4) has length 5 there and becomes (0.6, 0.8).
    if (len <= 0.0f || maxDistance <= 0.0f) return hits;
    const glm::vec2 unit = d / len;
    struct Callback : b2RayCastCallback {
        Physics* self;
        const QueryFilter* filter;
        std::vector<RaycastHit>* hits;
        glm::vec3 origin;
        float maxDistance;
        float ReportFixture(b2Fixture* f, const b2Vec2& point, const b2Vec2& normal,
                            float fraction) override {
            auto it = self->colliders_.find(SerialOf(f));
            if (it == self->colliders_.end() || !Accepts(*filter, *it->second)) return -1.0f;
            // fraction runs from p1 to p2: 0.25 of a 20-unit ray is a distance of 5.
            hits->push_back({it->second,
                             &it->second->gameObject(),
                             {point.x, origin.y, point.y},
                             {normal.x, 0.0f, normal.y},
                             fraction * maxDistance});
            return 1.0f;  // keep going: we sort afterwards
        }
    } cb;
    cb.self = this;
    cb.filter = &filter;
    cb.hits = &hits;
    cb.origin = origin;
    cb.maxDistance = maxDistance;
    const b2Vec2 p1 = ToB2(origin);
    const b2Vec2 p2(p1.x + unit.x * maxDistance, p1.y + unit.y * maxDistance);
    world_->RayCast(&cb, p1, p2);
    std::sort(hits.begin(), hits.end(),
              [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return hits;
}

std::optional<RaycastHit> Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction,
                                           float maxDistance, const QueryFilter& filter) {
    auto hits = RaycastAll(origin, direction, maxDistance, filter);
    if (hits.empty()) return std::nullopt;
    return hits.front();
}

std::vector<Collider*> Physics::OverlapSphere(const glm::vec3& centre, float radius,
                                              const QueryFilter& filter) {
    EnsureBodies();
    b2CircleShape probe;
    probe.m_radius = radius;
    b2Transform probeXf;
    probeXf.Set(ToB2(centre), 0.0f);
    struct Callback : b2QueryCallback {
        std::vector<b2Fixture*> found;
        bool ReportFixture(b2Fixture* f) override {
            found.push_back(f);
            return true;
        }
    } cb;
    b2AABB box;
    box.lowerBound = {centre.x - radius, centre.z - radius};
    box.upperBound = {centre.x + radius, centre.z + radius};
    // This search uses Box2D's enlarged bounds and also catches shapes in the square's corners,
    // outside the circle, so each accepted candidate gets an exact shape test below.
    world_->QueryAABB(&cb, box);
    std::vector<Collider*> out;
    for (b2Fixture* f : cb.found) {
        auto it = colliders_.find(SerialOf(f));
        if (it == colliders_.end() || !Accepts(filter, *it->second)) continue;
        if (!b2TestOverlap(&probe, 0, f->GetShape(), 0, probeXf, f->GetBody()->GetTransform()))
            continue;
        if (std::find(out.begin(), out.end(), it->second) == out.end()) out.push_back(it->second);
    }
    return out;
}

void Physics::AddExplosionForce(const glm::vec3& centre, float radius, float impulse) {
    for (Collider* c : OverlapSphere(centre, radius, {.hitTriggers = false})) {
        b2Body* body = c->body_;
        if (!body || body->GetType() != b2_dynamicBody) continue;
        const b2Vec2 p = body->GetPosition();
        glm::vec2 away(p.x - centre.x, p.y - centre.z);
        const float dist = glm::length(away);
        // A body at the very centre has no direction away from it, so it is pushed along +X.
        away = dist > 1e-4f ? away / dist : glm::vec2(1.0f, 0.0f);
        // Impulse 10 and radius 4 give 7.5 at distance 1. A collider can overlap the circle while
        // its body's position lies outside; the max with 0 then keeps it from being pulled
        // inwards.
        const float strength = impulse * std::max(0.0f, 1.0f - dist / radius);
        body->ApplyLinearImpulseToCenter({away.x * strength, away.y * strength}, true);
    }
}

}  // namespace quarrow
