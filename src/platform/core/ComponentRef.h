#pragma once
// A checked reference to a component on another object. Components are never removed from a
// live object and object ids are never reused, so a component is alive exactly while its object
// is: the reference keeps the object's id beside the pointer and reads as null once the object is
// destroyed (from the Destroy call on, as ObjectRef does). Reading it costs one id lookup.
//
// T may be a Component type or an interface that components implement (found through the
// component that carries it).
#include <cassert>
#include <type_traits>

#include "platform/core/Engine.h"

namespace quarrow {

template <typename T>
class ComponentRef {
public:
    ComponentRef() = default;
    ComponentRef(T* component) : object_(OwnerOf(component)), component_(component) {}

    T* get() const { return component_ && object_.get() ? component_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    // Tests, comparisons and calls that take a T* see the checked pointer.
    operator T*() const { return get(); }

private:
    static GameObject* OwnerOf(T* component) {
        if (!component) return nullptr;
        if constexpr (std::is_base_of_v<Component, T>) {
            return &component->gameObject();
        } else {
            const Component* c = dynamic_cast<const Component*>(component);
            assert(c && "ComponentRef of an interface takes only components that implement it");
            return c ? &c->gameObject() : nullptr;
        }
    }
    ObjectRef object_;
    T* component_ = nullptr;
};

}  // namespace quarrow
