/*
 * Keeps one entity's property values in a flat array of 32-bit words and a separate array of
 * strings, at the places the schema assigns. An owner's setter passes CheckWrite and then Store,
 * which compares, writes, marks the changed bit and notifies subscribers; triggers are counters
 * and go through RunTrigger instead. StateAccess is the network's way in: ApplyRemote reuses Store
 * and RunTrigger without the ownership check, while Load fills a copy silently and NotifyLoaded
 * runs its callbacks afterwards. Bound objects feed their properties on the owner and follow them
 * on other copies.
 */
#include "net/State.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "net/StateAccess.h"
#include "net/WireText.h"
#include "platform/core/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace quarrow {

namespace {
// GetString returns a reference, so its answer for a negative property number must outlive the
// call.
const std::string kEmptyText;
// Firings that losses coalesced into one received count all run. A resent count covers at most
// the time until a silent peer is dropped (10 s, 600 ticks at a firing each tick); a count far
// beyond that is no game's, and running it all would stall the frame.
constexpr std::int64_t kMaxTriggerRunsPerUpdate = 4096;

// The count is 64 bits wide so that a full unsigned 32-bit counter from NotifyLoaded does not turn
// negative. Firings above the limit are lost, not postponed: with 5000 at once, 4096 run and the
// other 904 never do, as the counter already holds the new total.
int TriggerRuns(const State& s, int p, std::int64_t fired) {
    if (fired <= kMaxTriggerRunsPerUpdate) return int(fired);
    Log::Warningf("{}.{}: {} firings at once; only {} run", s.schema().name(),
                  s.schema().property(p).path, fired, kMaxTriggerRunsPerUpdate);
    return int(kMaxTriggerRunsPerUpdate);
}

void PutFloats(std::uint32_t* w, std::initializer_list<float> fs) {
    for (float f : fs) *w++ = std::bit_cast<std::uint32_t>(f);
}
float F(const std::uint32_t* w, int i) {
    return std::bit_cast<float>(w[i]);
}

// The words hold position x, y, z and then rotation x, y, z, w, but glm::quat takes w first, hence
// index 6 ahead of 3, 4 and 5.
NetTransform ToTransform(const std::uint32_t* w) {
    return {{F(w, 0), F(w, 1), F(w, 2)}, glm::quat(F(w, 6), F(w, 3), F(w, 4), F(w, 5))};
}
// Must keep the word order of ToTransform. The constructor, ResetValues and IsDefault also rely on
// the rotation's w being word 6.
void FromTransform(std::uint32_t* w, const NetTransform& t) {
    PutFloats(w, {t.position.x, t.position.y, t.position.z, t.rotation.x, t.rotation.y,
                  t.rotation.z, t.rotation.w});
}
}  // namespace

State::State(const StateType& type) : type_(&type) {
    const StateSchema& sc = type.schema();
    words_.assign(sc.wordCount(), 0);
    texts_.assign(std::size_t(sc.textCount()), std::string());
    // -1 means the trigger has not run on this copy; frame 0 is a valid answer.
    triggerFrames_.assign(std::size_t(sc.triggerCount()), -1);
    triggerSlots_.assign(std::size_t(sc.triggerCount()), nullptr);
    // One bit per property, rounded up to whole 64-bit words: 70 properties need (70 + 63) / 64 =
    // 2 words.
    changed_.assign((std::size_t(sc.propertyCount()) + 63) / 64, 0);
    // A transform's zero value has the identity rotation (w = 1), not a zero quaternion.
    for (const PropertyInfo& info : sc.properties())
        if (info.kind == PropertyKind::Transform)
            words_[info.word + 6] = std::bit_cast<std::uint32_t>(1.0f);
}

State::~State() = default;

// ---------------------------------------------------------------- reading

std::int32_t State::GetInt(int p) const {
    // Element answers a bad index with -1, which ends here as a harmless zero. Reads do not check
    // the kind, so p must name an Int property; the other getters have the same rule for theirs.
    if (p < 0) return 0;
    return std::int32_t(words_[schema().property(p).word]);
}

float State::GetFloat(int p) const {
    if (p < 0) return 0.0f;
    return F(&words_[schema().property(p).word], 0);
}

bool State::GetBool(int p) const {
    return p >= 0 && words_[schema().property(p).word] != 0;
}

// The reference is to the stored text itself, so a later write shows through it; copy the string
// to keep the old value.
const std::string& State::GetString(int p) const {
    if (p < 0) return kEmptyText;
    return texts_[schema().property(p).text];
}

glm::vec3 State::GetVector(int p) const {
    if (p < 0) return glm::vec3(0.0f);
    const std::uint32_t* w = &words_[schema().property(p).word];
    return {F(w, 0), F(w, 1), F(w, 2)};
}

NetTransform State::GetTransform(int p) const {
    if (p < 0) return {};
    return ToTransform(&words_[schema().property(p).word]);
}

std::int64_t State::TriggerFrame(int p) const {
    if (p < 0) return -1;
    return triggerFrames_[schema().property(p).trigger];
}

// Elements lie one stride apart: with base 4 and stride 3, nested field 1 of element 2 is property
// 4 + 2 * 3 + 1 = 11. Only i is range-checked; sub must be smaller than the stride.
int State::Element(int field, int i, int sub) const {
    const StateSchema& sc = schema();
    const int length = sc.FieldLength(field);
    if (i < 0 || i >= length) {
        Log::Errorf("{}.{}: index {} is outside 0..{}", sc.name(), sc.record().fields[field].name,
                    i, length - 1);
        return -1;
    }
    return sc.FieldBase(field) + i * sc.FieldStride(field) + sub;
}

// ---------------------------------------------------------------- writing

bool State::CheckWrite(int p, PropertyKind kind) {
    // Silent, because Element logs the bad index when it hands out -1.
    if (p < 0) return false;
    const PropertyInfo& info = schema().property(p);
    // Tested before ownership, so a write of the wrong kind is reported on owners and other copies
    // alike. It also protects Store, which takes the number of words to copy from the property's
    // kind and not from the caller.
    if (info.kind != kind) {
        Log::Errorf("{}.{} is not written that way (wrong kind)", schema().name(), info.path);
        return false;
    }
    if (owner_) return true;
    // Once per property and state type in the session (or per copy when on its own).
    const std::uint64_t key = (std::uint64_t(type_->number()) << 32) | std::uint32_t(p);
    // The type number fills the key's upper half and the property the lower, so type 3, property 5
    // gives 0x0000000300000005. Entities of the same type share a key and therefore a single
    // warning.
    bool first;
    if (ignoredWrites_) {
        first =
            std::find(ignoredWrites_->begin(), ignoredWrites_->end(), key) == ignoredWrites_->end();
        if (first) ignoredWrites_->push_back(key);
    } else {
        // exchange returns the old flag: false on the first ignored write, true from then on.
        // Without a shared log, one warning covers all properties of this copy.
        first = !std::exchange(loggedOwnIgnoredWrite_, true);
    }
    if (first)
        Log::Warningf("Ignored a write of {}.{}: this peer does not own the entity",
                      schema().name(), info.path);
    return false;
}

void State::SetInt(int p, std::int32_t v) {
    if (!CheckWrite(p, PropertyKind::Int)) return;
    const std::uint32_t w = std::uint32_t(v);
    Store(p, &w, {}, false);
}

void State::SetFloat(int p, float v) {
    if (!CheckWrite(p, PropertyKind::Float)) return;
    // Store compares bits, and 0.0 and -0.0 differ in bits, so without this test a mere change of
    // sign on zero would be sent. A NaN never equals itself and passes on to Store, where an
    // identical bit pattern still counts as no change.
    if (v == GetFloat(p)) return;  // exact; also 0.0 == -0.0
    const std::uint32_t w = std::bit_cast<std::uint32_t>(v);
    Store(p, &w, {}, false);
}

void State::SetBool(int p, bool v) {
    if (!CheckWrite(p, PropertyKind::Bool)) return;
    const std::uint32_t w = v ? 1 : 0;
    Store(p, &w, {}, false);
}

void State::SetString(int p, std::string_view v) {
    if (!CheckWrite(p, PropertyKind::String)) return;
    bool cut = false;
    // Converted before Store compares, so a text that differs only in what the conversion removes
    // counts as unchanged.
    const std::string text = ToWireText(v, &cut);
    if (cut)
        Log::Warningf("{}.{}: text cut to {} characters", schema().name(),
                      schema().property(p).path, kMaxTextLength);
    Store(p, nullptr, text, false);
}

void State::SetVector(int p, const glm::vec3& v) {
    if (!CheckWrite(p, PropertyKind::Vector)) return;
    std::uint32_t w[3];
    PutFloats(w, {v.x, v.y, v.z});
    Store(p, w, {}, true);
}

void State::SetTransform(int p, const NetTransform& v) {
    if (!CheckWrite(p, PropertyKind::Transform)) return;
    std::uint32_t w[7];
    FromTransform(w, v);
    Store(p, w, {}, true);
}

// Callers answer for ownership and kind: the setters through CheckWrite, ApplyRemote by being the
// network's path. For a String words may be null, and for other kinds text is ignored.
bool State::Store(int p, const std::uint32_t* words, std::string_view text, bool approximate) {
    const PropertyInfo& info = schema().property(p);
    if (info.kind == PropertyKind::String) {
        std::string& slot = texts_[info.text];
        if (slot == text) return false;
        slot.assign(text);
    } else {
        const int n = StateSchema::Words(info.kind);
        std::uint32_t* slot = &words_[info.word];
        // The comparison is with the stored value, not with the last attempted write, so slow
        // drift is not lost. Steps of 0.000004 from 0 are dropped twice and stored at the third,
        // when the difference of 0.000012 exceeds the tolerance of 0.00001. A NaN component fails
        // the approximate test and counts as a change.
        bool same = true;
        for (int i = 0; i < n && same; ++i) {
            if (approximate)
                same = std::fabs(F(slot, i) - F(words, i)) <= kNearlyEqual;
            else
                same = slot[i] == words[i];
        }
        if (same) return false;
        // One differing component is enough to copy all of them, so the stored value is never a
        // mix of two writes.
        std::memcpy(slot, words, sizeof(std::uint32_t) * std::size_t(n));
    }
    // Property 70 is bit 6 of word 1. The value and its mark are in place before Notify, so
    // callbacks read the new value and may write to the state themselves.
    changed_[std::size_t(p) / 64] |= std::uint64_t(1) << (p % 64);
    anyChanged_ = true;
    Notify(p);
    return true;
}

void State::FireTrigger(int p) {
    if (!CheckWrite(p, PropertyKind::Trigger)) return;
    const PropertyInfo& info = schema().property(p);
    // The word counts firings, and the count is what travels. Two firings between packets raise it
    // by 2, and a receiver runs the difference, so neither is lost.
    ++words_[info.word];
    changed_[std::size_t(p) / 64] |= std::uint64_t(1) << (p % 64);
    anyChanged_ = true;
    RunTrigger(p, 1);
}

// Per firing the order is frame stamp, animator, the type's own callback, then subscribers, so a
// callback that asks TriggerFrame already gets the current frame. With times at 0 nothing happens.
void State::RunTrigger(int p, int times) {
    const PropertyInfo& info = schema().property(p);
    for (int i = 0; i < times; ++i) {
        triggerFrames_[info.trigger] = Frame();
        // animator_ is a raw pointer; animatorObject_ is tested beside it so that it is not used
        // once its object is gone.
        if (info.settings.animatorTrigger && animator_ && animatorObject_)
            animator_->SetTrigger(info.settings.animatorTrigger);
        if (std::function<void()>* slot = triggerSlots_[info.trigger]; slot && *slot) {
            const std::function<void()> cb = *slot;  // the callback may replace itself
            cb();
        }
        Notify(p);
    }
}

// A property lists the keys of the paths it answers to, so a subscription to an enclosing path is
// matched here as well as one to the property itself.
void State::Notify(int p) {
    const PropertyInfo& info = schema().property(p);
    // Index loop over a count taken now: callbacks may subscribe or unsubscribe.
    const std::size_t n = subscriptions_.size();
    for (std::size_t i = 0; i < n && i < subscriptions_.size(); ++i) {
        const int key = subscriptions_[i].key;
        if (std::find(info.keys, info.keys + info.keyCount, key) == info.keys + info.keyCount)
            continue;
        // Copied because the callback may subscribe or unsubscribe, which can move or destroy the
        // stored function while it runs.
        const Callback cb = subscriptions_[i].cb;
        if (cb) cb(PropertyChange{*this, p, info});
    }
}

std::int64_t State::Frame() const {
    // Without a clock every firing is stamped 0, which still differs from the -1 of a trigger that
    // has not run.
    return clock_ ? clock_->frameCount : 0;
}

void State::SetTriggerSlot(int p, std::function<void()>* slot) {
    // Keeps the address, not the function: game code may assign the slot later without registering
    // again, but the slot must stay where it is for as long as triggers can run.
    triggerSlots_[schema().property(p).trigger] = slot;
}

// ---------------------------------------------------------------- subscriptions and bindings

State::SubscriptionId State::Subscribe(std::string_view path, Callback cb) {
    const int key = schema().FindKey(path);
    if (key < 0) {
        Log::Errorf("{} has no property path \"{}\"", schema().name(), path);
        return 0;
    }
    // Ids start at 1 and are not reused for another subscription, which leaves 0 free to report a
    // failed Subscribe.
    subscriptions_.push_back({nextSubscription_, key, std::move(cb)});
    return nextSubscription_++;
}

State::SubscriptionId State::Subscribe(std::string_view path, std::function<void()> cb) {
    return Subscribe(path, [cb = std::move(cb)](const PropertyChange&) { cb(); });
}

// An id that is not registered, such as the 0 of a failed Subscribe, matches nothing and does no
// harm.
void State::Unsubscribe(SubscriptionId id) {
    for (Subscription& s : subscriptions_)
        if (s.id == id) s.cb = nullptr;  // erased lazily: a callback may be running
    std::erase_if(subscriptions_, [&](const Subscription& s) { return s.id == id; });
}

bool State::BindTransform(std::string_view path, GameObject& object) {
    const int p = schema().FindProperty(path);
    // The kind is checked here because the numbered overload does not check it.
    if (p < 0 || schema().property(p).kind != PropertyKind::Transform) {
        Log::Errorf("{} has no Transform property \"{}\"", schema().name(), path);
        return false;
    }
    return BindTransform(p, object);
}

bool State::BindTransform(int p, GameObject& object) {
    if (p < 0) return false;
    // A property has at most one binding; binding it again replaces the object and starts with a
    // new interpolator.
    std::erase_if(bindings_, [&](const Binding& b) { return b.property == p; });
    bindings_.push_back({p, ObjectRef(&object), TransformInterpolator(interpolationDelay_)});
    Transform& t = object.transform();
    // The first copy goes the way later ones will: on the owner the object sets the property,
    // possibly running callbacks, and elsewhere the property places the object.
    if (owner_) {
        SetTransform(p, {t.localPosition, t.localRotation});
    } else {
        const NetTransform v = GetTransform(p);
        t.localPosition = v.position;
        t.localRotation = v.rotation;
        // Glide from here when the first update arrives.
        const PropertyInfo& info = schema().property(p);
        if (info.settings.interpolated)
            bindings_.back().interpolator.Add(clock_ ? clock_->time : 0.0, v,
                                              info.settings.snapDistance);
    }
    return true;
}

void State::BindAnimator(Animator& animator) {
    animatorObject_ = ObjectRef(&animator.gameObject());
    animator_ = &animator;
}

// ---------------------------------------------------------------- the networking layer's side

void StateAccess::ClearChanged(State& s) {
    // The bits and the flag must be cleared together, since anyChanged_ stands for "some bit is
    // set".
    std::fill(s.changed_.begin(), s.changed_.end(), 0);
    s.anyChanged_ = false;
}

// Must agree with what Encode writes, because ChooseUpdate and UpdateWriter::Cost size updates by
// it before anything is encoded.
int StateAccess::DataBits(const State& s, int p) {
    const PropertyInfo& info = s.schema().property(p);
    if (info.kind == PropertyKind::String) return TextBits(s.texts_[info.text]);
    return StateSchema::FixedBits(info.kind);
}

void StateAccess::Encode(const State& s, int p, BitWriter& out) {
    const PropertyInfo& info = s.schema().property(p);
    const std::uint32_t* w = &s.words_[info.word];
    switch (info.kind) {
        case PropertyKind::String:
            out.WriteText(s.texts_[info.text]);
            break;
        case PropertyKind::Bool:
            out.Write(w[0] ? 1 : 0, 1);
            break;
        // Ints, floats and triggers take one word, vectors three and transforms seven. A trigger
        // sends its running count, so a later packet makes up for a lost one.
        default:
            for (int i = 0; i < StateSchema::Words(info.kind); ++i) out.Write(w[i], 32);
    }
}

// Decode accepts any bit pattern, so this test is a separate step for the caller, to be made
// before a value is applied or loaded. Kinds without floats have nothing to test and pass.
bool StateAccess::Finite(const PropertyInfo& info, const PropertyValue& v) {
    const int n = info.kind == PropertyKind::Float       ? 1
                  : info.kind == PropertyKind::Vector    ? 3
                  : info.kind == PropertyKind::Transform ? 7
                                                         : 0;
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(std::bit_cast<float>(v.words[i]))) return false;
    return true;
}

// Reads the layout Encode writes and fills only out, so a packet that proves malformed further on
// has not touched a State. After false, out may be partly filled.
bool StateAccess::Decode(const StateSchema& schema, int p, BitReader& in, PropertyValue& out) {
    const PropertyInfo& info = schema.property(p);
    switch (info.kind) {
        case PropertyKind::String:
            out.text = in.ReadText();
            break;
        case PropertyKind::Bool:
            out.words[0] = std::uint32_t(in.Read(1));
            break;
        default:
            for (int i = 0; i < StateSchema::Words(info.kind); ++i)
                out.words[i] = std::uint32_t(in.Read(32));
    }
    return in.ok();
}

void StateAccess::ApplyRemote(State& s, int p, const PropertyValue& v) {
    const PropertyInfo& info = s.schema().property(p);
    if (info.kind == PropertyKind::Trigger) {
        std::uint32_t& count = s.words_[info.word];
        // The unsigned difference read as signed survives the counter's wrap: from 0xFFFFFFFE to 1
        // is 3 firings. A late packet with count 5 after 7 gives -2 and is dropped.
        const std::int32_t fired = std::int32_t(v.words[0] - count);
        if (fired <= 0) return;  // older than what this copy has seen
        count = v.words[0];
        s.changed_[std::size_t(p) / 64] |= std::uint64_t(1) << (p % 64);
        s.anyChanged_ = true;
        s.RunTrigger(p, TriggerRuns(s, p, fired));
        return;
    }
    // Compared exactly, even for vectors and transforms: the owner has already applied the
    // tolerance, and a second one here would leave this copy slightly off. Store also notifies, so
    // subscribers run before the bound object below is moved.
    if (!s.Store(p, v.words, v.text, false)) return;
    if (info.kind != PropertyKind::Transform) return;
    for (State::Binding& b : s.bindings_) {
        if (b.property != p) continue;
        GameObject* o = b.object.get();
        if (!o) continue;
        const NetTransform t = s.GetTransform(p);
        // An interpolated object is not moved here; the sample is queued at this copy's own time,
        // and DriveBoundTransforms places the object later.
        if (info.settings.interpolated) {
            b.interpolator.Add(s.clock_ ? s.clock_->time : 0.0, t, info.settings.snapDistance);
        } else {
            o->transform().localPosition = t.position;
            o->transform().localRotation = t.rotation;
        }
    }
}

// Runs no callbacks and leaves subscriptions, bindings and trigger frames alone. Clearing the
// marks keeps the discarded values from being collected as changes.
void StateAccess::ResetValues(State& s) {
    std::fill(s.words_.begin(), s.words_.end(), 0);
    for (std::string& t : s.texts_) t.clear();
    for (const PropertyInfo& info : s.schema().properties())
        if (info.kind == PropertyKind::Transform)
            s.words_[info.word + 6] = std::bit_cast<std::uint32_t>(1.0f);
    ClearChanged(s);
}

// Unlike Store it neither compares, marks nor notifies; NotifyLoaded is what tells subscribers
// about the value later.
void StateAccess::Load(State& s, int p, const PropertyValue& v) {
    const PropertyInfo& info = s.schema().property(p);
    if (info.kind == PropertyKind::String) {
        s.texts_[info.text] = v.text;
        return;
    }
    std::memcpy(&s.words_[info.word], v.words,
                sizeof(std::uint32_t) * std::size_t(StateSchema::Words(info.kind)));
}

bool StateAccess::IsDefault(const State& s, int p) {
    const PropertyInfo& info = s.schema().property(p);
    if (info.kind == PropertyKind::String) return s.texts_[info.text].empty();
    const std::uint32_t* w = &s.words_[info.word];
    for (int i = 0; i < StateSchema::Words(info.kind); ++i) {
        // A Transform's default has 1.0 in word 6, the rotation's w. The comparison is by bits, so
        // a stored -0.0 does not count as default.
        const std::uint32_t zero =
            info.kind == PropertyKind::Transform && i == 6 ? std::bit_cast<std::uint32_t>(1.0f) : 0;
        if (w[i] != zero) return false;
    }
    return true;
}

void StateAccess::NotifyLoaded(State& s, bool fresh) {
    const StateSchema& sc = s.schema();
    for (int p = 0; p < sc.propertyCount(); ++p) {
        const PropertyInfo& info = sc.property(p);
        // The loaded word is the total number of firings: a fresh copy with 3 runs the trigger
        // three times. A catch-up runs none but keeps the count, so ApplyRemote later runs just
        // the firings that came after the snapshot.
        if (info.kind == PropertyKind::Trigger) {
            // A catch-up does not replay shots fired before this peer was there.
            if (fresh) s.RunTrigger(p, TriggerRuns(s, p, s.words_[info.word]));
            continue;
        }
        // A fresh copy has seen the owner's starting values change from zero; a late joiner's
        // displays need every value it missed, zeros included.
        if (fresh && IsDefault(s, p)) continue;
        s.Notify(p);
    }
}

// Can run on every tick at no cost in traffic: SetTransform drops a pose within the tolerance of
// the stored one. Bindings whose object is gone are skipped.
void StateAccess::ReadBoundTransforms(State& s) {
    for (State::Binding& b : s.bindings_)
        if (GameObject* o = b.object.get())
            s.SetTransform(b.property,
                           {o->transform().localPosition, o->transform().localRotation});
}

void StateAccess::DriveBoundTransforms(State& s, double now) {
    for (State::Binding& b : s.bindings_) {
        // Bindings that are not interpolated were already placed by ApplyRemote, and an empty
        // interpolator has nothing to sample.
        if (!s.schema().property(b.property).settings.interpolated || b.interpolator.empty())
            continue;
        GameObject* o = b.object.get();
        if (!o) continue;
        // now must come from the same clock that stamped the samples, the one given to SetClock.
        const NetTransform t = b.interpolator.Sample(now);
        o->transform().localPosition = t.position;
        o->transform().localRotation = t.rotation;
    }
}

void StateAccess::SetInterpolationDelay(State& s, double seconds) {
    // Stored for bindings made later; the loop below updates those that exist.
    s.interpolationDelay_ = seconds;
    for (State::Binding& b : s.bindings_) b.interpolator.SetDelay(seconds);
}

}  // namespace quarrow
