#pragma once
// Every sound of the game, made by the synthesiser at start-up, and the AudioManager's table of
// them. Names are the ones the game plays: the twelve weapon names, "NoAmmo", "Buzzer",
// "Purchase", "Upgrade", "Shield", "ShieldBreak", "Explosion", "Zombie0".."Zombie3",
// "Sentry0".."Sentry2", "GruntFemale", "GruntMale", "GruntRokrat"; and the music track.
#include <span>
#include <string_view>
#include <vector>

#include "audio/Sounds.h"
#include "platform/audio/SoundClip.h"

namespace quarrow {

class DataTable;
class Engine;
class SoundBank;

// The effect names, in the table's order.
std::span<const std::string_view> GameSoundNames();
constexpr std::string_view kMusicTrackName = "MusicTrack";

// One effect by name (an empty clip for a name it does not know).
SoundClip SynthesizeSound(std::string_view name);
// The looping background track.
SoundClip SynthesizeMusicTrack();
// Fills the bank with every effect and the track (names already there are kept).
void SynthesizeGameSounds(SoundBank& bank);

// The AudioManager's table: one entry per effect, with its volume (data/audio.toml's [volumes]:
// a name that is no sound, or a volume outside 0..1, is refused) and pitch.
std::vector<Sounds> GameSoundTable(const SoundBank& bank, const DataTable& volumes);

// Registers the "AudioManager" and "Music" templates (the sounds come from the engine's
// SoundBank, synthesised on first use). Scenes instantiate them by name.
void RegisterAudioTemplates(Engine& engine);

}  // namespace quarrow
