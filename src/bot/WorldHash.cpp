/*
 * Condenses the state of the tagged objects into one 64-bit number, so that two runs can be
 * compared tick by tick. The tick count goes in first, then each object's name, tag, active flag
 * and local transform, and for players their figures and weapon slots. Any change to what is
 * hashed, or to its order, makes the checkpoints of existing replays differ.
 */
#include "bot/WorldHash.h"

#include <bit>
#include <string_view>

#include "match/InGameManager.h"
#include "netmodel/PlayerState.h"
#include "platform/core/Engine.h"

namespace quarrow {
namespace {

class Hasher {
public:
    void Bytes(std::string_view s) {
        for (unsigned char c : s) Byte(c);
        Byte(0);  // "ab" + "c" differs from "a" + "bc"
    }
    void Word(std::uint64_t v) {
        for (int i = 0; i < 8; ++i) Byte(std::uint8_t(v >> (8 * i)));
    }
    // Hashes the exact bits with no tolerance: a difference in the last place counts, and so do
    // 0.0 and -0.0.
    void Float(float f) { Word(std::bit_cast<std::uint32_t>(f)); }
    std::uint64_t value() const { return h_; }

private:
    void Byte(std::uint8_t b) {
        h_ ^= b;
        h_ *= 0x100000001b3ull;
    }
    std::uint64_t h_ = 0xcbf29ce484222325ull;
};

void HashPlayer(Hasher& h, PlayerState& s) {
    h.Float(s.PlayerHealth());
    h.Float(s.ShieldHealth());
    h.Word(std::uint64_t(s.Money()));
    h.Word(std::uint64_t(s.Score()));
    h.Word(std::uint64_t(s.NumKills()));
    h.Word(std::uint64_t(s.ActiveWeapon()));
    for (int i = 0; i < PlayerState::WeaponArrayLength; ++i) {
        WeaponSlot slot = s.WeaponArray(i);
        h.Word(std::uint64_t(slot.WeaponAmmo()));
        h.Float(slot.WeaponDamage());
    }
}

}  // namespace

std::uint64_t WorldHash(const Engine& engine) {
    Hasher h;
    h.Word(std::uint64_t(engine.time().frameCount));
    for (GameObject* o : engine.objects()) {
        // Untagged objects leave the hash unchanged. The rest count in the engine's own order, so
        // the same objects listed differently hash differently.
        if (o->tag.empty()) continue;
        h.Bytes(o->name);
        h.Bytes(o->tag);
        h.Word(o->activeSelf() ? 1 : 0);
        const Transform& t = o->transform();
        for (int i = 0; i < 3; ++i) h.Float(t.localPosition[i]);
        const glm::quat q = t.localRotation;
        h.Float(q.w);
        h.Float(q.x);
        h.Float(q.y);
        h.Float(q.z);
        if (o->tag == "Player")
            if (PlayerState* s = InGameManager::StateOf(o)) HashPlayer(h, *s);
    }
    return h.value();
}

}  // namespace quarrow
