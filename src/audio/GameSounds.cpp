/*
 * Synthesises the game's sound effects and hands them to the audio components. A map leads from a
 * sound's name to a recipe, which layers shaped tones and noise, filters and mixes them, and
 * normalises the result to a level of its own. SynthesizeGameSounds fills a SoundBank with the
 * names it lacks, so it can be called again on the same bank without repeating work.
 * GameSoundTable needs that filled bank: it pairs the names with their clips and with volumes from
 * a data table. The two engine templates run these steps in that order when their objects are
 * made.
 */
#include "audio/GameSounds.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <functional>
#include <future>
#include <map>

#include "audio/AudioManager.h"
#include "audio/Music.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/SoundBank.h"
#include "platform/audio/Synth.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/data/DataFile.h"

namespace quarrow {
namespace {

using namespace synth;

// The order matters: Recipes picks the zombies, sentries and groans by position, starting at 19,
// 23 and 30. A name inserted before them shifts those positions, and the array size and the three
// offsets have to follow.
constexpr std::array<std::string_view, 33> kNames = {"Knife",
                                                     "Pistol",
                                                     "SMG",
                                                     "Shotgun",
                                                     "Rifle",
                                                     "LMG",
                                                     "Grenade Launcher",
                                                     "Rocket Launcher",
                                                     "Grenade",
                                                     "Mine",
                                                     "Sentry Gun",
                                                     "Barricade",
                                                     "NoAmmo",
                                                     "Buzzer",
                                                     "Purchase",
                                                     "Upgrade",
                                                     "Shield",
                                                     "ShieldBreak",
                                                     "Explosion",
                                                     "Zombie0",
                                                     "Zombie1",
                                                     "Zombie2",
                                                     "Zombie3",
                                                     "Sentry0",
                                                     "Sentry1",
                                                     "Sentry2",
                                                     "GruntFemale",
                                                     "GruntMale",
                                                     "GruntRokrat",
                                                     "GameOver",
                                                     "Groan0",
                                                     "Groan1",
                                                     "Groan2"};

// The building block of most recipes: one oscillator run with a volume envelope applied in place.
// The seed matters to noise tones; the recipes pass fixed numbers, so a sound does not depend on a
// clock or a random device.
Buffer Layer(const Tone& tone, float seconds, const Envelope& env, std::uint32_t seed = 1) {
    Buffer b = Oscillate(tone, seconds, seed);
    Shape(b, env);
    return b;
}

Tone NoiseTone() {
    return {Wave::Noise};
}

// A gunshot: a filtered noise crack, a low body thump and a room slap-back.
struct Gunshot {
    // The recipes set these fields with designated initialisers, which must follow the order of
    // declaration; moving a field here breaks the recipes that name it.
    float length = 0.3f;
    float crackFrom = 9000, crackTo = 1200;  // low-pass sweep of the noise
    float crackDecay = 0.12f;
    float thumpFrom = 180, thumpTo = 55, thumpDecay = 0.09f, thumpGain = 0.8f;
    float drive = 2.0f;
    float echoDelay = 0.07f, echoFeedback = 0.25f, echoWet = 0.22f;
    std::uint32_t seed = 7;
};

// Mixes three layers of different lengths of life: noise for the crack, a falling sine for the
// body, and a 6 ms square click that sharpens the start.
Buffer MakeGunshot(const Gunshot& g) {
    Buffer crack = Layer(NoiseTone(), g.length,
                         {.attack = 0.0005f, .decay = g.crackDecay, .curve = 3.0f}, g.seed);
    Filter(crack, FilterType::LowPass, g.crackFrom, g.crackTo, 0.8f);
    // thumpDecay is used twice, in the tone beside its two pitches and as the envelope's decay, so
    // changing it alters both the fall of the pitch and the fading of the thump.
    Buffer thump = Layer({Wave::Sine, g.thumpFrom, g.thumpTo, g.thumpDecay}, g.length,
                         {.attack = 0.001f, .decay = g.thumpDecay, .curve = 1.5f});
    Buffer click = Layer({Wave::Square, 2200, 1400}, 0.006f, {.attack = 0.0f, .decay = 0.006f});
    Buffer out;
    Mix(out, crack, 1.0f);
    Mix(out, thump, g.thumpGain);
    Mix(out, click, 0.3f);
    // Drive works on the finished mix, so the three layers distort together; driving them one by
    // one would give a different sound.
    Drive(out, g.drive);
    // The last argument follows the delay and is three times as long: 0.07 s gives 0.21 s.
    Echo(out, g.echoDelay, g.echoFeedback, g.echoWet, g.echoDelay * 3);
    // Comes after the echo, so the end of the echo is faded too and the clip does not stop with a
    // click.
    FadeOut(out, 0.03f);
    // Done last, so the gains above set the balance between the layers and not the final loudness,
    // which is 0.9 whatever the recipe.
    Normalize(out, 0.9f);
    return out;
}

// A voice: a buzzy source through two formant band-passes (the vowel), pitch falling.
Buffer MakeVoice(float fromHz, float toHz, float seconds, float f1, float f2, float vibratoHz,
                 float vibratoSemitones, std::uint32_t seed) {
    Buffer source =
        Oscillate({Wave::Saw, fromHz, toHz, 0.0f, 0.5f, vibratoHz, vibratoSemitones}, seconds);
    Buffer breath = Oscillate(NoiseTone(), seconds, seed);
    // The breath is added before the filters, so it passes through the same two vowel bands as the
    // tone.
    Mix(source, breath, 0.15f);
    // Filter changes its buffer in place, so each band needs its own copy; source itself stays
    // unfiltered for the small dry share mixed in below.
    Buffer a = source, b = source;
    // Both bands sink while the voice sounds: an f1 of 480 ends at 408 Hz, and an f2 of 1050 at
    // 945 Hz.
    Filter(a, FilterType::BandPass, f1, f1 * 0.85f, 4.0f);
    Filter(b, FilterType::BandPass, f2, f2 * 0.9f, 5.0f);
    Buffer out;
    Mix(out, a, 1.0f);
    Mix(out, b, 0.6f);
    Mix(out, source, 0.08f);
    // Hold and decay scale with the length while the attack stays fixed: 0.75 s gives 0.02 +
    // 0.1875 + 0.525 = 0.7325 s.
    Shape(out, {.attack = 0.02f, .hold = seconds * 0.25f, .decay = seconds * 0.7f, .curve = 1.3f});
    Drive(out, 1.5f);
    Normalize(out, 0.85f);
    return out;
}

// digit indexes tables of four without a check, so it must be 0 to 3.
Buffer Zombie(int digit) {
    // Four different throats: pitch, length and vowel.
    const float pitch[4] = {95, 78, 115, 70};
    const float length[4] = {0.75f, 0.95f, 0.6f, 1.1f};
    const float f1[4] = {480, 420, 560, 380};
    const float f2[4] = {1050, 900, 1250, 820};
    // The pitch falls to 62 percent of its start, for digit 0 from 95 to about 59 Hz. The digit
    // also shifts the vibrato rate and the seed, so the four differ in more than the tables.
    Buffer v = MakeVoice(pitch[digit], pitch[digit] * 0.62f, length[digit], f1[digit], f2[digit],
                         4.5f + digit, 1.8f, 40 + digit);
    // A second noise layer under the voice, as long as the voice itself. It has a seed range of
    // its own, 90 to 93, so it does not repeat the breath noise of seeds 40 to 43.
    Buffer gurgle = Layer(NoiseTone(), length[digit],
                          {.attack = 0.05f, .decay = length[digit], .curve = 1.0f}, 90 + digit);
    Filter(gurgle, FilterType::BandPass, 300, 180, 3.0f);
    Crush(gurgle, 6);
    Mix(v, gurgle, 0.35f);
    Reverb(v, 0.3f, 0.5f, 0.15f, 0.25f);
    // MakeVoice had already normalised the voice, but the gurgle and the reverb changed its level
    // since.
    Normalize(v, 0.85f);
    return v;
}

// A zombie's groan from afar: long, low and slow, a throat that rises and sinks; quieter at the
// top than a death, so a crowd of them is a murmur under the guns.
Buffer Groan(int digit) {
    // These tables hold three entries and are not range-checked: digit must be 0 to 2.
    const float pitch[3] = {72, 64, 84};
    const float length[3] = {1.5f, 1.9f, 1.3f};
    const float f1[3] = {400, 350, 460};
    const float f2[3] = {850, 760, 980};
    const float s = length[digit];
    Buffer v = Oscillate({Wave::Saw, pitch[digit], pitch[digit] * 0.8f, 0.0f, 0.5f,
                          2.2f + 0.6f * float(digit), 2.5f},
                         s);
    // The noise needs no envelope of its own, because Shape below is applied to the whole mix.
    Mix(v, Oscillate(NoiseTone(), s, 60 + digit), 0.25f);
    Buffer a = v, b = v;
    // The two bands move in opposite directions: for digit 0 the lower climbs from 320 to 400 Hz
    // while the upper sinks from 850 to 680 Hz. MakeVoice lets both sink, which is why the groan
    // has its own chain.
    Filter(a, FilterType::BandPass, f1[digit] * 0.8f, f1[digit], 4.0f);  // the jaw opens ...
    Filter(b, FilterType::BandPass, f2[digit], f2[digit] * 0.8f, 5.0f);  // ... and closes
    Buffer out;
    Mix(out, a, 1.0f);
    Mix(out, b, 0.45f);
    Filter(out, FilterType::LowPass, 2200, 1400, 0.7f);
    // The shares 0.3, 0.2 and 0.5 add up to 1, so the envelope fills the clip exactly: 1.5 s
    // splits into 0.45, 0.3 and 0.75 s.
    Shape(out, {.attack = s * 0.3f, .hold = s * 0.2f, .decay = s * 0.5f, .curve = 1.2f});
    Drive(out, 1.4f);
    Reverb(out, 0.35f, 0.6f, 0.2f, 0.3f);
    // 0.7 against the 0.85 of Zombie is what keeps a groan below a death.
    Normalize(out, 0.7f);
    return out;
}

// The game is lost: a low brass fall to a dark minor chord over a distant boom.
Buffer GameOver() {
    Buffer b;
    const float fall[3] = {55, 53, 51};  // G3, F3, Eb3, then the chord on C3
    for (int i = 0; i < 3; ++i) {
        const float hz = NoteHz(fall[i]);
        Buffer n = Layer({Wave::Saw, hz, hz}, 0.5f,
                         {.attack = 0.02f, .hold = 0.25f, .decay = 0.22f, .curve = 1.5f});
        Filter(n, FilterType::LowPass, 2400, 900, 0.9f);
        // The notes start at 0, 0.28 and 0.56 s and last 0.5 s, so each one overlaps the next by
        // 0.22 s.
        Mix(b, n, 0.7f, 0.28f * float(i));
    }
    for (float note : {48.0f, 51.0f, 55.0f, 36.0f}) {  // C minor, and C2 under it
        // The end pitch is 0.985 of the start, about a quarter of a semitone down, so the chord
        // sags as it dies away.
        Buffer n = Layer({Wave::Saw, NoteHz(note), NoteHz(note) * 0.985f}, 2.2f,
                         {.attack = 0.04f, .hold = 0.6f, .decay = 1.5f, .curve = 1.6f});
        Filter(n, FilterType::LowPass, 2200, 500, 0.9f);
        // 0.84 s is 3 * 0.28, the beat after the last falling note. The test below 40 singles out
        // the C2 (36), which is mixed more quietly than the three chord notes.
        Mix(b, n, note < 40.0f ? 0.3f : 0.45f, 0.84f);
    }
    Buffer boom = Layer({Wave::Sine, 70, 32, 0.6f}, 1.6f, {.attack = 0.005f, .decay = 1.4f});
    // Starts together with the chord; a change to the rhythm of the fall has to move both offsets.
    Mix(b, boom, 0.35f, 0.84f);
    Reverb(b, 0.6f, 0.5f, 0.25f, 0.0f);
    FadeOut(b, 0.3f);
    Normalize(b, 0.85f);
    return b;
}

// A higher digit gives a duller shot: digit 2 sweeps its crack from 8600 to 1900 Hz and starts its
// thump at 210 Hz, against 11000, 2500 and 260 for digit 0. The ring goes the other way, from 1850
// up to 2270 Hz.
Buffer Sentry(int digit) {
    Gunshot g;
    g.length = 0.22f;
    g.crackFrom = 11000 - digit * 1200.0f;
    g.crackTo = 2500 - digit * 300.0f;
    g.crackDecay = 0.06f;
    g.thumpFrom = 260 - digit * 25.0f;
    g.thumpTo = 110;
    g.thumpDecay = 0.05f;
    g.thumpGain = 0.5f;
    g.echoWet = 0.12f;
    g.seed = 60 + digit;
    Buffer b = MakeGunshot(g);
    // A metallic ring: the gun's housing.
    Buffer ring = Layer({Wave::Sine, 1850.0f + digit * 210.0f}, 0.2f,
                        {.attack = 0.0f, .decay = 0.18f, .curve = 2.5f});
    Mix(b, ring, 0.18f);
    // MakeGunshot returned its shot at 0.9; with the ring added the level has to be set again.
    Normalize(b, 0.85f);
    return b;
}

// The partials are not whole multiples of hz, which makes the tone metallic, and the higher ones
// die sooner: 0.5 s gives decays of 0.5, 0.25, 0.167 and 0.125 s. The result is not normalised and
// can reach 1.87 times gain, so callers normalise their own mix.
Buffer Bell(float hz, float seconds, float gain) {
    Buffer b;
    const float partials[4] = {1.0f, 2.76f, 5.4f, 8.93f};
    const float gains[4] = {1.0f, 0.5f, 0.25f, 0.12f};
    for (int i = 0; i < 4; ++i)
        Mix(b,
            Layer({Wave::Sine, hz * partials[i]}, seconds,
                  {.attack = 0.001f, .decay = seconds / (1 + i), .curve = 2.0f}),
            gains[i] * gain);
    return b;
}

// A single noise layer whose band climbs from 1200 to 5200 Hz, which is heard as a swing. Attack
// and decay add up to the full 0.22 s.
Buffer Knife() {
    Buffer b = Layer(NoiseTone(), 0.22f, {.attack = 0.05f, .decay = 0.17f, .curve = 1.5f}, 11);
    Filter(b, FilterType::BandPass, 1200, 5200, 2.0f);
    Normalize(b, 0.6f);
    return b;
}

Buffer Grenade() {
    Buffer pin = Layer({Wave::Square, 3100, 2600}, 0.01f, {.attack = 0.0f, .decay = 0.01f});
    Buffer swish = Layer(NoiseTone(), 0.3f, {.attack = 0.08f, .decay = 0.22f, .curve = 1.2f}, 12);
    Filter(swish, FilterType::BandPass, 700, 2200, 1.8f);
    Buffer b;
    Mix(b, pin, 0.4f);
    // The swish begins 0.05 s in, well after the 0.01 s pin click, so the two are heard in turn.
    Mix(b, swish, 1.0f, 0.05f);
    Normalize(b, 0.6f);
    return b;
}

Buffer Mine() {
    Buffer b;
    Mix(b, Layer({Wave::Square, 2800, 1800}, 0.012f, {.attack = 0.0f, .decay = 0.012f}), 0.5f);
    // Two equal beeps start at 0.06 and 0.18 s; as they last 0.07 s, there is a gap of 0.05 s
    // between them.
    for (int i = 0; i < 2; ++i)
        Mix(b, Layer({Wave::Sine, 1320}, 0.07f, {.attack = 0.003f, .hold = 0.04f, .decay = 0.025f}),
            0.7f, 0.06f + 0.12f * i);
    Normalize(b, 0.6f);
    return b;
}

Buffer SentryGunPlaced() {
    Buffer b;
    // Like the partials of Bell, these are not multiples of one another, so they ring as struck
    // metal and not as a chord.
    const float clank[3] = {320, 877, 1430};
    for (float hz : clank)
        Mix(b, Layer({Wave::Sine, hz}, 0.35f, {.attack = 0.0f, .decay = 0.3f, .curve = 3.0f}),
            0.4f);
    Buffer servo =
        Layer({Wave::Saw, 260, 620}, 0.4f, {.attack = 0.05f, .hold = 0.2f, .decay = 0.15f}, 1);
    Filter(servo, FilterType::LowPass, 1400, 1400, 1.2f);
    // The servo starts during the clank and runs to 0.52 s, past the clank's end at 0.35 s.
    Mix(b, servo, 0.25f, 0.12f);
    Normalize(b, 0.7f);
    return b;
}

Buffer Barricade() {
    Buffer b;
    for (int i = 0; i < 2; ++i) {
        Buffer knock =
            Layer({Wave::Sine, 210, 110}, 0.14f, {.attack = 0.0f, .decay = 0.12f, .curve = 2.0f});
        // The seed changes with the knock, so the second one is not an exact copy of the first.
        Buffer wood =
            Layer(NoiseTone(), 0.1f, {.attack = 0.0f, .decay = 0.08f, .curve = 3.0f}, 20 + i);
        Filter(wood, FilterType::BandPass, 850, 650, 3.0f);
        Mix(knock, wood, 0.8f);
        // The second knock starts at 0.16 s, just after the first has ended at 0.14 s, and at 0.7
        // of its strength.
        Mix(b, knock, 1.0f - 0.3f * i, 0.16f * i);
    }
    Reverb(b, 0.2f, 0.6f, 0.12f, 0.15f);
    Normalize(b, 0.75f);
    return b;
}

Buffer NoAmmo() {
    Buffer b =
        Layer({Wave::Square, 2600, 2000}, 0.02f, {.attack = 0.0f, .decay = 0.02f, .curve = 3.0f});
    Buffer tick = Layer(NoiseTone(), 0.03f, {.attack = 0.0f, .decay = 0.025f, .curve = 3.0f}, 30);
    Filter(tick, FilterType::HighPass, 3000, 3000);
    Mix(b, tick, 0.7f);
    // A second, lower click at 0.07 s turns the sound into a double click of 0.085 s in all.
    Mix(b, Layer({Wave::Square, 1900, 1500}, 0.015f, {.attack = 0.0f, .decay = 0.015f}), 0.5f,
        0.07f);
    Normalize(b, 0.55f);
    return b;
}

Buffer Buzzer() {
    // 140 and 147 Hz sound together, and their fundamentals beat seven times a second, which gives
    // the buzz its roughness.
    Buffer b = Layer({Wave::Square, 140}, 0.4f,
                     {.attack = 0.005f, .hold = 0.3f, .decay = 0.09f, .curve = 1.0f});
    Mix(b,
        Layer({Wave::Saw, 147}, 0.4f,
              {.attack = 0.005f, .hold = 0.3f, .decay = 0.09f, .curve = 1.0f}),
        0.7f);
    Filter(b, FilterType::LowPass, 2600, 2600, 0.9f);
    Drive(b, 1.8f);
    Normalize(b, 0.6f);
    return b;
}

Buffer Purchase() {
    Buffer b;
    Buffer cha = Layer(NoiseTone(), 0.06f, {.attack = 0.0f, .decay = 0.05f, .curve = 2.0f}, 31);
    Filter(cha, FilterType::HighPass, 4000, 4000);
    Mix(b, cha, 0.35f);
    Mix(b, Bell(NoteHz(88), 0.5f, 0.6f), 1.0f, 0.02f);  // E6
    // Struck at 0.11 s, while the first bell is still ringing, so the two notes blend.
    Mix(b, Bell(NoteHz(93), 0.7f, 0.6f), 1.0f, 0.11f);  // A6
    Normalize(b, 0.7f);
    return b;
}

Buffer Upgrade() {
    Buffer b;
    const float notes[5] = {72, 76, 79, 84, 88};  // C5 E5 G5 C6 E6
    for (int i = 0; i < 5; ++i) {
        Buffer n =
            Layer({Wave::Square, NoteHz(notes[i]), NoteHz(notes[i]), 0.0f, 0.25f, 7.0f, 0.2f}, 0.2f,
                  {.attack = 0.004f, .decay = 0.18f, .curve = 1.5f});
        Filter(n, FilterType::LowPass, 5000, 2500, 0.8f);
        // The notes start 0.06 s apart but last 0.2 s, so up to four of them sound at once and the
        // run is heard as a rising chord.
        Mix(b, n, 0.6f, 0.06f * i);
    }
    // The closing bell falls on the next step of the run, 5 * 0.06 = 0.3 s.
    Mix(b, Bell(NoteHz(96), 0.5f, 0.3f), 1.0f, 0.3f);
    Echo(b, 0.09f, 0.3f, 0.25f, 0.2f);
    Normalize(b, 0.7f);
    return b;
}

Buffer Shield() {
    Buffer ping = Bell(880, 0.4f, 0.6f);
    // The hum rises from 200 to 420 Hz and wavers 18 times a second, so it shimmers under the
    // steady ping.
    Buffer hum = Layer({Wave::Sine, 200, 420, 0.0f, 0.5f, 18.0f, 0.6f}, 0.35f,
                       {.attack = 0.01f, .decay = 0.3f, .curve = 1.5f});
    Buffer fizz = Layer(NoiseTone(), 0.3f, {.attack = 0.0f, .decay = 0.25f, .curve = 2.0f}, 32);
    Filter(fizz, FilterType::BandPass, 3500, 1500, 3.0f);
    Buffer b;
    Mix(b, ping, 0.8f);
    Mix(b, hum, 0.6f);
    Mix(b, fizz, 0.4f);
    Reverb(b, 0.4f, 0.4f, 0.2f, 0.2f);
    Normalize(b, 0.75f);
    return b;
}

Buffer ShieldBreak() {
    Buffer b = Layer(NoiseTone(), 0.7f, {.attack = 0.0f, .decay = 0.6f, .curve = 2.5f}, 33);
    Filter(b, FilterType::HighPass, 2500, 2500);
    // The fixed seed places the shards the same way whenever the sound is made.
    NoiseSource r(77);
    for (int i = 0; i < 14; ++i) {  // shards
        // The scaling maps a draw from -1..1 to 0..1, so the pitch lies between 2200 and 4800 Hz:
        // a draw of 0 gives 3500. The start is drawn next, from 0 to 0.25 s; swapping the two
        // draws would change the sound.
        const float hz = 2200.0f + 2600.0f * (r.Next() * 0.5f + 0.5f);
        const float at = 0.25f * (r.Next() * 0.5f + 0.5f);
        Mix(b, Layer({Wave::Sine, hz}, 0.2f, {.attack = 0.0f, .decay = 0.15f, .curve = 2.0f}),
            0.25f, at);
    }
    Mix(b, Layer({Wave::Triangle, 800, 90}, 0.5f, {.attack = 0.0f, .decay = 0.45f, .curve = 1.2f}),
        0.6f);
    Reverb(b, 0.5f, 0.3f, 0.25f, 0.3f);
    Normalize(b, 0.8f);
    return b;
}

Buffer Explosion() {
    Buffer blast = Layer(NoiseTone(), 1.6f, {.attack = 0.002f, .decay = 1.5f, .curve = 2.2f}, 34);
    Filter(blast, FilterType::LowPass, 6000, 160, 0.9f);
    Buffer sub =
        Layer({Wave::Sine, 85, 28, 0.5f}, 0.9f, {.attack = 0.002f, .decay = 0.8f, .curve = 1.6f});
    Buffer crackle = Layer(NoiseTone(), 0.9f, {.attack = 0.0f, .decay = 0.8f, .curve = 3.0f}, 35);
    // Crushed before it is filtered, so the band-pass also tames the harshness that crushing adds.
    Crush(crackle, 9);
    Filter(crackle, FilterType::BandPass, 2500, 600, 1.5f);
    Buffer b;
    Mix(b, blast, 1.0f);
    Mix(b, sub, 1.1f);
    Mix(b, crackle, 0.35f, 0.03f);
    Drive(b, 2.5f);
    Reverb(b, 0.7f, 0.5f, 0.3f, 0.6f);
    // Comes after the reverb, whose tail would otherwise be cut at the end of the clip.
    FadeOut(b, 0.2f);
    Normalize(b, 0.95f);
    return b;
}

// A MakeVoice without vibrato. Mind the order of the arguments: seconds comes after the formants
// here, but before them in MakeVoice.
Buffer Grunt(float fromHz, float toHz, float f1, float f2, float seconds, std::uint32_t seed) {
    return MakeVoice(fromHz, toHz, seconds, f1, f2, 0.0f, 0.0f, seed);
}

using Recipe = std::function<Buffer()>;

// Built on the first call and kept; initialising a local static is thread-safe. It stores
// functions, so a sound costs time only when its recipe is called. The keys are views that own no
// text, which works because they point at string literals.
const std::map<std::string_view, Recipe>& Recipes() {
    static const std::map<std::string_view, Recipe> recipes = [] {
        std::map<std::string_view, Recipe> r;
        r["Knife"] = Knife;
        r["Pistol"] = [] { return MakeGunshot({}); };
        r["SMG"] = [] {
            // Fields left out keep the defaults of Gunshot, here a drive of 2.0 and an
            // echoFeedback of 0.25.
            return MakeGunshot({.length = 0.16f,
                                .crackFrom = 10000,
                                .crackTo = 2200,
                                .crackDecay = 0.06f,
                                .thumpFrom = 230,
                                .thumpTo = 90,
                                .thumpDecay = 0.05f,
                                .thumpGain = 0.6f,
                                .echoDelay = 0.05f,
                                .echoWet = 0.15f,
                                .seed = 8});
        };
        r["Shotgun"] = [] {
            Buffer b = MakeGunshot({.length = 0.6f,
                                    .crackFrom = 7000,
                                    .crackTo = 450,
                                    .crackDecay = 0.35f,
                                    .thumpFrom = 130,
                                    .thumpTo = 38,
                                    .thumpDecay = 0.22f,
                                    .thumpGain = 1.1f,
                                    .drive = 3.0f,
                                    .echoDelay = 0.11f,
                                    .echoFeedback = 0.3f,
                                    .seed = 9});
            Reverb(b, 0.5f, 0.5f, 0.2f, 0.3f);
            // The reverb was added to an already normalised shot, so the level is set once more.
            Normalize(b, 0.95f);
            return b;
        };
        r["Rifle"] = [] {
            return MakeGunshot({.length = 0.45f,
                                .crackFrom = 12000,
                                .crackTo = 900,
                                .crackDecay = 0.22f,
                                .thumpFrom = 160,
                                .thumpTo = 48,
                                .thumpDecay = 0.12f,
                                .thumpGain = 0.9f,
                                .drive = 2.6f,
                                .echoDelay = 0.13f,
                                .echoFeedback = 0.3f,
                                .echoWet = 0.28f,
                                .seed = 10});
        };
        r["LMG"] = [] {
            return MakeGunshot({.length = 0.25f,
                                .crackFrom = 9000,
                                .crackTo = 1000,
                                .crackDecay = 0.1f,
                                .thumpFrom = 150,
                                .thumpTo = 50,
                                .thumpDecay = 0.08f,
                                .thumpGain = 1.0f,
                                .drive = 2.8f,
                                .echoDelay = 0.08f,
                                .echoWet = 0.18f,
                                .seed = 13});
        };
        r["Grenade Launcher"] = [] {
            Buffer tube =
                Layer(NoiseTone(), 0.3f, {.attack = 0.001f, .decay = 0.2f, .curve = 2.0f}, 14);
            Filter(tube, FilterType::BandPass, 500, 260, 2.5f);
            Buffer thoomp = Layer({Wave::Sine, 150, 48, 0.15f}, 0.3f,
                                  {.attack = 0.001f, .decay = 0.25f, .curve = 1.5f});
            Buffer b;
            Mix(b, tube, 0.8f);
            Mix(b, thoomp, 1.0f);
            Drive(b, 1.8f);
            Normalize(b, 0.85f);
            return b;
        };
        r["Rocket Launcher"] = [] {
            Buffer whoosh =
                Layer(NoiseTone(), 0.9f, {.attack = 0.04f, .decay = 0.85f, .curve = 1.4f}, 15);
            Filter(whoosh, FilterType::BandPass, 500, 2600, 1.4f);
            Buffer rumble =
                Layer({Wave::Saw, 70, 45}, 0.7f, {.attack = 0.01f, .decay = 0.6f, .curve = 1.5f});
            Filter(rumble, FilterType::LowPass, 400, 200);
            Buffer b = MakeGunshot({.length = 0.3f,
                                    .crackFrom = 5000,
                                    .crackTo = 600,
                                    .crackDecay = 0.15f,
                                    .thumpFrom = 120,
                                    .thumpTo = 40,
                                    .seed = 16});
            // The shot lasts well under the whoosh, which runs on to 0.92 s: the launch is heard
            // first and the rocket leaving after it.
            Mix(b, whoosh, 0.8f, 0.02f);
            Mix(b, rumble, 0.6f);
            Normalize(b, 0.9f);
            return b;
        };
        r["Grenade"] = Grenade;
        r["Mine"] = Mine;
        r["Sentry Gun"] = SentryGunPlaced;
        r["Barricade"] = Barricade;
        r["NoAmmo"] = NoAmmo;
        r["Buzzer"] = Buzzer;
        r["Purchase"] = Purchase;
        r["Upgrade"] = Upgrade;
        r["Shield"] = Shield;
        r["ShieldBreak"] = ShieldBreak;
        r["Explosion"] = Explosion;
        // d is captured by value, because the recipe is called long after the loop variable is
        // gone. Positions 19 to 22 are Zombie0 to Zombie3.
        for (int d = 0; d < 4; ++d) r[kNames[19 + std::size_t(d)]] = [d] { return Zombie(d); };
        for (int d = 0; d < 3; ++d) r[kNames[23 + std::size_t(d)]] = [d] { return Sentry(d); };
        r["GameOver"] = GameOver;
        for (int d = 0; d < 3; ++d) r[kNames[30 + std::size_t(d)]] = [d] { return Groan(d); };
        r["GruntFemale"] = [] { return Grunt(270, 215, 720, 1250, 0.24f, 50); };
        r["GruntMale"] = [] { return Grunt(135, 100, 620, 1050, 0.26f, 51); };
        // The pitch rises here, from 620 to 880 Hz, where the other two grunts fall. The chirp on
        // top runs from 0.1 to 0.18 s, inside the 0.2 s of the voice.
        r["GruntRokrat"] = [] {
            Buffer b = Grunt(620, 880, 1500, 2600, 0.2f, 52);
            Mix(b, Layer({Wave::Sine, 2400, 3200}, 0.08f, {.attack = 0.005f, .decay = 0.07f}), 0.2f,
                0.1f);
            Normalize(b, 0.8f);
            return b;
        };
        return r;
    }();
    return recipes;
}

}  // namespace

// The span points at a constant with static lifetime, so callers may keep it.
std::span<const std::string_view> GameSoundNames() {
    return kNames;
}

// A name without a recipe yields a clip that has its name and sample rate but no samples; nothing
// is logged, so a caller that cares must check for that.
SoundClip SynthesizeSound(std::string_view name) {
    SoundClip clip;
    clip.name = std::string(name);
    clip.sampleRate = kSampleRate;
    auto it = Recipes().find(name);
    if (it != Recipes().end()) clip.samples = it->second();
    return clip;
}

// Makes just what the bank lacks and logs nothing when it was already complete.
void SynthesizeGameSounds(SoundBank& bank) {
    const auto start = std::chrono::steady_clock::now();
    int made = 0;
    // The track takes longest: it is made on a second thread while this one makes the effects.
    std::future<SoundClip> track;
    // The bank is searched and filled on the calling thread alone; the second thread merely
    // returns a clip through the future, so no lock is needed here. Should an effect throw, the
    // future's destructor waits for that thread.
    if (!bank.Find(kMusicTrackName)) track = std::async(std::launch::async, SynthesizeMusicTrack);
    for (std::string_view name : GameSoundNames())
        if (!bank.Find(name)) {
            bank.Add(SynthesizeSound(name));
            ++made;
        }
    // The future is valid only if the track was missing and its thread was started.
    if (track.valid()) {
        // get waits until the track is finished and rethrows what its synthesis threw.
        bank.Add(track.get());
        ++made;
    }
    if (made > 0)
        Log::Infof(
            "Synthesised {} sounds in {:.0f} ms", made,
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
}

// Call it after the bank is filled, since the clips are looked up once, here. The table keeps the
// order of the names.
std::vector<Sounds> GameSoundTable(const SoundBank& bank, const DataTable& volumes) {
    const auto names = GameSoundNames();
    // Checks the keys against the known names first, so a misspelt one is reported and not
    // silently passed over.
    for (const std::string& key : volumes.Keys())
        if (key != "default" && std::find(names.begin(), names.end(), key) == names.end())
            volumes.Fail(key, "is not the name of a sound");
    const auto volume = [&](std::string_view key, float fallback) {
        if (!volumes.Has(key)) return fallback;
        const float v = volumes.Float(key);
        // Written as a negated range test so that NaN, which fails both comparisons, is refused as
        // well.
        if (!(v >= 0.0f && v <= 1.0f)) volumes.Fail(key, "expected a volume from 0 to 1");
        return v;
    };
    // Read before the loop because it stands in for sounds without an entry: with default = 0.5
    // and no Knife key, Knife gets 0.5; without default too, 0.8.
    const float fallback = volume("default", 0.8f);
    std::vector<Sounds> table;
    for (std::string_view name : names) {
        Sounds s;
        s.name = std::string(name);
        s.clip = bank.Find(name);
        s.volume = volume(name, fallback);
        table.push_back(std::move(s));
    }
    return table;
}

void RegisterAudioTemplates(Engine& engine) {
    engine.RegisterTemplate("AudioManager", [](GameObject& o) {
        SoundBank& bank = SoundBank::Of(o.engine());
        // The bank has to be complete before the table is built from it.
        SynthesizeGameSounds(bank);
        const DataFile audio = DataFile::Load(DataPath("audio.toml"));
        o.AddComponent<AudioManager>(GameSoundTable(bank, audio.root().Table("volumes")));
    });
    engine.RegisterTemplate("Music", [](GameObject& o) {
        SoundBank& bank = SoundBank::Of(o.engine());
        // Repeated here so that this template does not depend on the AudioManager being created
        // first; on a bank already filled it adds nothing.
        SynthesizeGameSounds(bank);
        AudioSource& track = o.AddComponent<AudioSource>();
        // Looked up after the synthesis, which is what puts the track into the bank.
        track.clip = bank.Find(kMusicTrackName);
        track.loop = true;
        o.AddComponent<Music>().music = &track;
    });
}

}  // namespace quarrow
