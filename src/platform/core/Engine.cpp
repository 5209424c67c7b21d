#include "platform/core/Engine.h"

#include <algorithm>
#include <stdexcept>

#include "platform/core/Log.h"
#include "platform/core/Trace.h"
#include "platform/physics/Physics.h"
#include "platform/settings/MemorySettingsStore.h"

namespace quarrow {
namespace {

// The order of a walk over every object: object ids follow creation, and an object's components
// only ever append, so their positions order them.
std::size_t IndexOn(const Component& c) {
    const auto& all = c.gameObject().components();
    for (std::size_t k = 0; k < all.size(); ++k)
        if (all[k].get() == &c) return k;
    return all.size();
}

bool WalksBefore(const Component* a, const Component* b) {
    const ObjectId ia = a->gameObject().id(), ib = b->gameObject().id();
    if (ia != ib) return ia < ib;
    return IndexOn(*a) < IndexOn(*b);
}

// Inserts c at its place in the walk order (nearly always the end); returns where.
std::size_t Enlist(std::vector<Component*>& list, Component* c) {
    if (list.empty() || WalksBefore(list.back(), c)) {
        list.push_back(c);
        return list.size() - 1;
    }
    const auto at = std::upper_bound(list.begin(), list.end(), c, WalksBefore);
    return std::size_t(list.insert(at, c) - list.begin());
}

}  // namespace

Engine::Engine()
    : settings_(std::make_unique<MemorySettingsStore>()),
      physics_(std::make_unique<Physics>(*this)) {}

Engine::~Engine() {
    // Objects first (their OnDestroy may still use services), then services in reverse.
    for (auto& o : objects_) o->destroyed_ = true;
    for (auto& o : objects_)
        for (auto& c : o->components_) {
            c->routines_.StopAll();
            c->OnDestroy();
        }
    byId_.clear();  // first: references read in the components' destructors find nothing
    objects_.clear();
    physics_.reset();
    while (!services_.empty()) services_.pop_back();
}

// ---------------------------------------------------------------- ticks

void Engine::Step(int ticks) {
    for (int i = 0; i < ticks; ++i) {
        QUARROW_TRACE("tick");
        inTick_ = true;
        {
            QUARROW_TRACE("input and receive");
            RunHooks(Phase::Input);
            RunHooks(Phase::NetReceive);
        }
        {
            QUARROW_TRACE("start components");
            StartNewComponents();
        }
        {
            QUARROW_TRACE("physics");
            physics_->Step(time_.deltaTime);
        }
        {
            QUARROW_TRACE("update");
            UpdateComponents();
        }
        {
            QUARROW_TRACE("routines and late update");
            TickRoutines();
            RunHooks(Phase::LateUpdate);
        }
        {
            QUARROW_TRACE("destroy");
            FlushDestroyed();
        }
        inTick_ = false;
        if (pendingScene_ >= 0) {
            QUARROW_TRACE("scene load");
            PerformSceneLoad();
        }
        {
            QUARROW_TRACE("send");
            RunHooks(Phase::NetSend);
        }
        time_.time += time_.deltaTime;
        ++time_.frameCount;
    }
}

Engine::HookId Engine::AddHook(Phase phase, std::function<void()> fn) {
    hooks_[int(phase)].push_back({nextHook_, std::move(fn)});
    return nextHook_++;
}

void Engine::RemoveHook(HookId id) {
    for (auto& list : hooks_) std::erase_if(list, [&](const Hook& h) { return h.id == id; });
}

void Engine::RunHooks(Phase phase) {
    // Copy: a hook may add or remove hooks.
    const auto list = hooks_[int(phase)];
    for (const Hook& h : list) h.fn();
}

void Engine::StartNewComponents() {
    // Components created during this tick wait for the next one. Those of inactive objects wait
    // in dormant_, looked at again only after some object was activated.
    if (activationChanged_) {
        activationChanged_ = false;
        toStart_.insert(toStart_.end(), dormant_.begin(), dormant_.end());
        dormant_.clear();
    }
    std::vector<Component*> pending;
    pending.swap(toStart_);
    for (Component* c : pending) {
        if (c->createdTick_ >= time_.frameCount) {
            toStart_.push_back(c);
        } else if (!c->gameObject().activeInHierarchy()) {
            dormant_.push_back(c);
        } else if (!c->enabled) {
            toStart_.push_back(c);
        } else {
            c->started_ = true;
            Enlist(updating_, c);
            c->Start();
        }
    }
}

void Engine::UpdateComponents() {
    // Nothing joins the list during the loop: components join when they start, before it. An
    // object's activity is read once, when its first listed component comes up; whether it has
    // been destroyed is read before each of its components.
    const GameObject* object = nullptr;
    bool active = false, dropped = false;
    for (Component* c : updating_) {
        GameObject* o = c->owner_;
        if (o != object) {
            object = o;
            active = !o->destroyed_ && o->activeInHierarchy();
        }
        if (!active) continue;
        if (c->enabled && !c->noUpdate_ && !o->destroyed_) c->Update();
        dropped |= c->noUpdate_;
    }
    if (dropped) std::erase_if(updating_, [](const Component* c) { return c->noUpdate_; });
}

void Engine::ListRoutines(Component& c) {
    c.listedForRoutines_ = true;
    const std::size_t at = Enlist(routining_, &c);
    // Started from a routine of this phase: one placed before the current entry waits for the
    // next tick, one after it is reached in this one, as in a walk over every object.
    if (tickingRoutines_ && at <= routineCursor_) ++routineCursor_;
}

void Engine::TickRoutines() {
    tickingRoutines_ = true;
    const GameObject* object = nullptr;
    bool active = false;
    for (routineCursor_ = 0; routineCursor_ < routining_.size(); ++routineCursor_) {
        Component* c = routining_[routineCursor_];
        GameObject* o = c->owner_;
        if (o != object) {
            object = o;
            active = !o->destroyed_ && o->activeInHierarchy();  // paused while inactive
        }
        if (active && !c->routines_.empty()) c->routines_.Tick(time_.deltaTime);
    }
    tickingRoutines_ = false;
    std::erase_if(routining_, [](Component* c) {
        if (!c->routines_.empty()) return false;
        c->listedForRoutines_ = false;
        return true;
    });
}

// ---------------------------------------------------------------- objects

GameObject& Engine::CreateObject(std::string name) {
    const ObjectId id = nextId_++;
    objects_.push_back(std::make_unique<GameObject>(*this, id, std::move(name)));
    GameObject& o = *objects_.back();
    byId_[id] = &o;
    return o;
}

void Engine::OnComponentAdded(Component& c) {
    toStart_.push_back(&c);
    if (building_ > 0) {
        awaitingAwake_.push_back(c.gameObject().id());
        return;
    }
    c.awoken_ = true;
    c.Awake();
}

void Engine::AwakeAwaiting() {
    // In creation order, so a template's root wakes before the children it built.
    std::vector<ObjectId> ids;
    ids.swap(awaitingAwake_);
    for (ObjectId id : ids) {
        GameObject* o = Find(id);
        if (!o) continue;
        for (std::size_t k = 0; k < o->components_.size(); ++k) {
            Component& c = *o->components_[k];
            if (!c.awoken_) {
                c.awoken_ = true;
                c.Awake();
            }
        }
    }
}

GameObject* Engine::Instantiate(std::string_view templateName, const glm::vec3& position,
                                const glm::quat& rotation) {
    auto it = templates_.find(templateName);
    if (it == templates_.end()) {
        Log::Errorf("No template named \"{}\"", templateName);
        return nullptr;
    }
    GameObject& o = CreateObject(std::string(templateName));
    o.transform().localPosition = position;
    o.transform().localRotation = rotation;
    ++building_;
    it->second(o);
    --building_;
    if (building_ == 0) AwakeAwaiting();
    return &o;
}

void Engine::Destroy(GameObject& object) {
    if (object.destroyed_) return;
    object.destroyed_ = true;
    destroyPending_ = true;
    for (GameObject* child : object.children()) Destroy(*child);
    if (!inTick_) FlushDestroyed();
}

void Engine::DestroyNow(GameObject& object) {
    for (auto& c : object.components_) {
        c->routines_.StopAll();
        c->OnDestroy();
    }
}

void Engine::FlushDestroyed() {
    while (destroyPending_) {  // OnDestroy may destroy more
        destroyPending_ = false;
        std::vector<GameObject*> doomed;
        for (auto& o : objects_)
            if (o->destroyed_) doomed.push_back(o.get());
        for (GameObject* o : doomed) DestroyNow(*o);
        // Once per batch, not per object: clearing a level destroys thousands at once.
        const auto gone = [](Component* c) { return c->gameObject().destroyed_; };
        std::erase_if(toStart_, gone);
        std::erase_if(dormant_, gone);
        std::erase_if(updating_, gone);
        std::erase_if(routining_, gone);
        // Children go with their parent: only the top of a doomed subtree is unlinked from a
        // parent that stays, and each such parent's list is pruned once, so clearing a level of
        // thousands of children under one parent is linear.
        std::vector<Transform*> keptParents;
        for (GameObject* o : doomed) {
            byId_.erase(o->id());
            GameObject* parent = o->parent();
            if (parent && !parent->destroyed_) {
                keptParents.push_back(&parent->transform_);
                o->transform_.parent_ = nullptr;
            }
        }
        std::sort(keptParents.begin(), keptParents.end());
        keptParents.erase(std::unique(keptParents.begin(), keptParents.end()), keptParents.end());
        for (Transform* p : keptParents)
            std::erase_if(p->children_, [](const Transform* t) { return t->owner_->destroyed_; });
        for (GameObject* o : doomed) {
            // A child parented to it after Destroy stays: it becomes a root.
            for (GameObject* child : o->children())
                if (!child->destroyed_) child->SetParent(nullptr, true);
            o->transform_.ReleaseLinks();
        }
        std::erase_if(objects_, [](const auto& o) { return o->destroyed_; });
    }
}

GameObject* Engine::Find(ObjectId id) const {
    auto it = byId_.find(id);
    return it == byId_.end() ? nullptr : it->second;
}

GameObject* Engine::FindWithTag(std::string_view tag) const {
    for (const auto& o : objects_)
        if (!o->destroyed_ && o->tag == tag && o->activeInHierarchy()) return o.get();
    return nullptr;
}

std::vector<GameObject*> Engine::FindAllWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (const auto& o : objects_)
        if (!o->destroyed_ && o->tag == tag && o->activeInHierarchy()) out.push_back(o.get());
    return out;
}

GameObject* Engine::FindByName(std::string_view name) const {
    for (const auto& o : objects_)
        if (!o->destroyed_ && o->name == name) return o.get();
    return nullptr;
}

std::vector<GameObject*> Engine::objects() const {
    std::vector<GameObject*> out;
    out.reserve(objects_.size());
    for (const auto& o : objects_)
        if (!o->destroyed_) out.push_back(o.get());
    return out;
}

// ---------------------------------------------------------------- templates and scenes

void Engine::RegisterTemplate(std::string name, TemplateBuilder builder) {
    if (templates_.contains(name)) {
        const std::string why = "Template \"" + name + "\" is registered twice";
        Log::Error(why);
        throw std::logic_error(why);
    }
    templates_.emplace(std::move(name), std::move(builder));
}

bool Engine::HasTemplate(std::string_view name) const {
    return templates_.contains(name);
}

void Engine::RegisterScene(int index, std::string name, SceneBuilder builder) {
    scenes_[index] = {std::move(name), std::move(builder)};
}

void Engine::LoadScene(int index) {
    if (!scenes_.contains(index)) {
        Log::Errorf("No scene with index {}", index);
        return;
    }
    pendingScene_ = index;
    if (!inTick_) PerformSceneLoad();
}

void Engine::LoadScene(std::string_view name) {
    const int index = SceneIndex(name);
    if (index < 0) {
        Log::Errorf("No scene named \"{}\"", name);
        return;
    }
    LoadScene(index);
}

int Engine::SceneIndex(std::string_view name) const {
    for (const auto& [index, entry] : scenes_)
        if (entry.name == name) return index;
    return -1;
}

std::string Engine::activeSceneName() const {
    auto it = scenes_.find(activeScene_);
    return it == scenes_.end() ? std::string() : it->second.name;
}

void Engine::PerformSceneLoad() {
    const int index = std::exchange(pendingScene_, -1);
    for (auto& o : objects_) {
        // Roots that survive keep their children.
        GameObject* root = o.get();
        while (root->parent()) root = root->parent();
        if (!root->survivesSceneLoads && !o->destroyed_) {
            o->destroyed_ = true;
            destroyPending_ = true;
        }
    }
    FlushDestroyed();
    activeScene_ = index;
    scenes_.at(index).build(*this);
    const auto callbacks = sceneLoaded_;
    for (const auto& fn : callbacks) fn(index);
}

void Engine::SetSettings(std::unique_ptr<SettingsStore> store) {
    settings_ = std::move(store);
}

}  // namespace quarrow
