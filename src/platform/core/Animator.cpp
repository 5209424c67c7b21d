/*
 * Runs one clip at a time: Update passes the tick's length to Advance, which moves time_, fires
 * the events passed on the way and rebuilds pose_. Clips begin in Restart, reached from Play, a
 * trigger or the end of a clip that names a next one. Handlers may switch clips, so Advance
 * compares names after firing and stops if the clip changed.
 */
#include "platform/core/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace quarrow {

void Animator::AddClip(AnimationClip clip) {
    std::string name = clip.name;
    clips_.insert_or_assign(std::move(name), std::move(clip));
}

void Animator::Play(std::string_view name) {
    if (current_ == name && !finished_) return;
    Restart(name);
}

void Animator::Restart(std::string_view name) {
    // With an unknown name the current clip carries on untouched.
    if (!clips_.contains(name)) {
        Log::Warningf("Animator on {} has no clip \"{}\"", gameObject().name, name);
        return;
    }
    current_ = std::string(name);
    time_ = 0.0f;
    finished_ = false;
    RefreshPose();
}

void Animator::AddTransition(std::string from, std::string trigger, std::string to) {
    transitions_.push_back({std::move(from), std::move(trigger), std::move(to)});
}

void Animator::SetTrigger(std::string_view trigger) {
    // The first match in the order added wins; a trigger without a match is not remembered.
    for (const Transition& t : transitions_) {
        if (t.trigger == trigger && (t.from.empty() || t.from == current_)) {
            Restart(t.to);
            return;
        }
    }
}

void Animator::OnEvent(std::string name, std::function<void()> handler) {
    handlers_[std::move(name)].push_back(std::move(handler));
}

void Animator::Update() { Advance(engine().time().deltaTime); }

void Animator::FireEvents(const AnimationClip& clip, float from, float to) {
    for (const AnimationClip::Event& e : clip.events) {
        // (from, to], and an event at 0 fires on the first advance.
        const bool crossed = (e.time > from || (from == 0.0f && e.time == 0.0f)) && e.time <= to;
        if (!crossed) continue;
        auto it = handlers_.find(e.name);
        if (it == handlers_.end()) continue;
        const auto handlers = it->second;  // a handler may register more
        for (const auto& h : handlers) h();
    }
}

void Animator::Advance(float dt) {
    auto it = clips_.find(current_);
    if (it == clips_.end() || finished_) return;
    const AnimationClip& clip = it->second;
    const float step = dt * speed * clip.speed;
    const float length = std::max(clip.length, 1e-4f);
    float from = time_;
    float to = time_ + step;
    const std::string playing = current_;
    // For a 1 s clip at 0.9 with a step of 2.3, to is 3.2: the end is passed three times and time_
    // lands near 0.2.
    while (to >= length && clip.loop) {  // a long step may wrap more than once
        FireEvents(clip, from, length);
        if (current_ != playing) return;  // a handler switched clips
        to -= length;
        from = 0.0f;
        if (step <= 0.0f) break;
    }
    if (!clip.loop && to >= length) {
        FireEvents(clip, from, length);
        if (current_ != playing) return;
        time_ = length;
        finished_ = true;
        RefreshPose();
        // Restart resets time_ and finished_, so the hand-over comes last. The part of the step
        // beyond the end is dropped.
        if (!clip.next.empty()) Restart(clip.next);
        return;
    }
    FireEvents(clip, from, to);
    if (current_ != playing) return;
    time_ = to;
    RefreshPose();
}

void Animator::RefreshPose() {
    // Parts the clip does not set must not linger from the previous pose.
    pose_.clear();
    auto it = clips_.find(current_);
    if (it == clips_.end() || !it->second.pose) return;
    const float phase = std::clamp(time_ / std::max(it->second.length, 1e-4f), 0.0f, 1.0f);
    it->second.pose(phase, pose_);
}

}  // namespace quarrow
