#pragma once
// A replicated state: the values of one entity's properties, as its schema lays them out. Every
// copy reads; only the owner's writes take effect (elsewhere they are ignored and logged once).
// Writing the value a property already holds changes nothing, sends nothing and runs no callback
// (numbers compare exactly; vectors and transforms within kNearlyEqual per component).
//
// Game code uses the generated accessors of the concrete types (src/netmodel); they call the
// numbered operations below. Lifetime: from the entity's attachment until it is destroyed.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "net/StateSchema.h"
#include "net/TransformInterpolator.h"
#include "platform/core/Engine.h"

namespace quarrow {

class Animator;
class State;
struct Time;

// What a subscription callback is told. Transient: valid during the call only.
struct PropertyChange {
    State& state;
    int property;              // number of the property that changed
    const PropertyInfo& info;  // its path, kind, array element
};

class State {
public:
    using Callback = std::function<void(const PropertyChange&)>;
    using SubscriptionId = int;
    // Tolerance for vectors and transforms ("no strict comparison"): below it nothing is sent.
    static constexpr float kNearlyEqual = 1e-5f;

    explicit State(const StateType& type);
    virtual ~State();
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    const StateType& type() const { return *type_; }
    const StateSchema& schema() const { return type_->schema(); }
    bool isOwner() const { return owner_; }

    // --- values by property number (-1, from an out-of-range element, reads zero, writes nothing)
    std::int32_t GetInt(int p) const;
    float GetFloat(int p) const;
    bool GetBool(int p) const;
    const std::string& GetString(int p) const;
    glm::vec3 GetVector(int p) const;
    NetTransform GetTransform(int p) const;
    void SetInt(int p, std::int32_t v);
    void SetFloat(int p, float v);
    void SetBool(int p, bool v);
    void SetString(int p, std::string_view v);  // made ASCII and cut to the length limit
    void SetVector(int p, const glm::vec3& v);
    void SetTransform(int p, const NetTransform& v);

    // Owner: stamps the frame, marks the trigger and runs its callback here (and, through the
    // network, once per firing on every other copy).
    void FireTrigger(int p);
    // The frame in which this copy last ran the trigger, or -1.
    std::int64_t TriggerFrame(int p) const;

    // Property number of element i (and nested field sub) of a top-level field; -1 with an
    // error logged when i is outside the array: a programming error of the caller.
    int Element(int field, int i, int sub = 0) const;

    // Runs cb on this copy whenever a property under path changes (see StateSchema::FindKey).
    // Returns 0 and logs an error for an unknown path.
    SubscriptionId Subscribe(std::string_view path, Callback cb);
    SubscriptionId Subscribe(std::string_view path, std::function<void()> cb);
    void Unsubscribe(SubscriptionId id);

    // Binds a Transform property to an object's local transform: the owner's object is read
    // into the property every network tick; other copies' objects are driven from it.
    bool BindTransform(std::string_view path, GameObject& object);
    bool BindTransform(int p, GameObject& object);
    // Triggers with an animator parameter also fire it on this animator, on every copy.
    void BindAnimator(Animator& animator);

protected:
    // The generated types hand over their trigger callback slots (OnShoot, ...).
    void SetTriggerSlot(int p, std::function<void()>* slot);

private:
    friend class StateAccess;  // the networking layer's side (StateAccess.h)

    bool CheckWrite(int p, PropertyKind kind);
    // Stores words (and text) when they differ; marks and notifies. Returns whether it changed.
    bool Store(int p, const std::uint32_t* words, std::string_view text, bool approximate);
    void Notify(int p);
    void RunTrigger(int p, int times);
    std::int64_t Frame() const;

    const StateType* type_;
    bool owner_ = true;  // a state not attached to a session is its own owner
    const Time* clock_ = nullptr;
    std::vector<std::uint32_t> words_;
    std::vector<std::string> texts_;
    std::vector<std::int64_t> triggerFrames_;
    std::vector<std::function<void()>*> triggerSlots_;
    std::vector<std::uint64_t> changed_;  // since the networking layer last collected changes
    bool anyChanged_ = false;

    struct Subscription {
        SubscriptionId id;
        int key;
        Callback cb;
    };
    std::vector<Subscription> subscriptions_;
    SubscriptionId nextSubscription_ = 1;

    struct Binding {
        int property;
        ObjectRef object;
        TransformInterpolator interpolator;
    };
    std::vector<Binding> bindings_;
    double interpolationDelay_ = 0.1;  // seconds; the session sets it from its configuration
    ObjectRef animatorObject_;
    Animator* animator_ = nullptr;

    // Where ignored writes are remembered, so each is logged once (shared per session).
    std::shared_ptr<std::vector<std::uint64_t>> ignoredWrites_;
    bool loggedOwnIgnoredWrite_ = false;
};

}  // namespace quarrow
