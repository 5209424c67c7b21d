/*
 * Caches the audio manager's object and searches again once that object is gone; a failed search
 * is not cached, so the next call repeats it.
 */
#include "items/ItemSound.h"

#include "audio/AudioManager.h"

namespace quarrow {

AudioManager* ItemSound::Find(Engine& engine) {
    if (GameObject* o = object_.get()) return o->GetComponent<AudioManager>();
    AudioManager* a = engine.FindComponent<AudioManager>(true);
    if (a) object_ = ObjectRef(&a->gameObject());
    return a;
}

void ItemSound::Play(Engine& engine, std::string_view name) {
    if (AudioManager* a = Find(engine)) a->PlaySound(name);
}

}  // namespace quarrow
