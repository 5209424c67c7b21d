/*
 * Follows a sound from its named entry to the output: AudioManager gives each entry an
 * AudioSource, and a recording output notes what was played, on which channel and how loud. The
 * music tests load scenes repeatedly to see that one player survives and that its volume comes
 * from the settings. The GameSounds tests check the synthesized clips and the table that sets
 * their volumes.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "audio/AudioManager.h"
#include "audio/GameSounds.h"
#include "audio/Music.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/RecordingAudioOutput.h"
#include "platform/audio/SoundBank.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/data/DataFile.h"
#include "platform/settings/SqliteSettingsStore.h"
#include "platform/ui/Widgets.h"
#include "support/TempDir.h"

namespace quarrow {
namespace {

// Fills the clip with a constant 0.25 for seconds times sampleRate samples. The content does not
// matter here; the tests tell clips apart by name.
std::shared_ptr<const SoundClip> Clip(std::string name, float seconds = 0.5f) {
    auto c = std::make_shared<SoundClip>();
    c->name = std::move(name);
    c->samples.assign(std::size_t(seconds * c->sampleRate), 0.25f);
    return c;
}

Sounds Entry(std::string name, std::string clip, float volume = 1.0f) {
    Sounds s;
    s.name = std::move(name);
    s.clip = Clip(std::move(clip));
    s.volume = volume;
    return s;
}

struct AudioFixture : ::testing::Test {
    AudioFixture() {
        // The engine takes ownership of the output, so the raw pointer is fetched before the move
        // empties out; it is valid while the engine holds the output.
        auto out = std::make_unique<RecordingAudioOutput>();
        output = out.get();
        engine.Provide<AudioOutput>(std::move(out));
    }
    Engine engine;
    RecordingAudioOutput* output;
};

TEST_F(AudioFixture, EveryNameGetsItsOwnPlayerOnTheManagersObject) {
    GameObject& o = engine.CreateObject("AudioManager");
    auto& am = o.AddComponent<AudioManager>(
        std::vector<Sounds>{Entry("Pistol", "pistol", 0.6f), Entry("Explosion", "boom")});
    ASSERT_EQ(o.GetComponents<AudioSource>().size(), 2u);
    EXPECT_EQ(am.sounds[0].source, o.GetComponents<AudioSource>()[0]);
    EXPECT_FLOAT_EQ(am.sounds[0].source->volume, 0.6f);
    am.PlaySound("Pistol");
    am.PlaySound("Explosion");
    am.PlaySound("Pistol");
    ASSERT_EQ(output->played().size(), 3u);
    // The second "Pistol" restarts the first's channel; "Explosion" sounds on its own.
    EXPECT_EQ(output->played()[0].channel, output->played()[2].channel);
    EXPECT_NE(output->played()[0].channel, output->played()[1].channel);
    EXPECT_FLOAT_EQ(output->played()[0].params.volume, 0.6f);
}

TEST_F(AudioFixture, ASoundFromAfarPlaysQuieterThisOnceOnly) {
    auto& am = engine.CreateObject("AudioManager")
                   .AddComponent<AudioManager>(std::vector<Sounds>{Entry("Groan0", "g", 0.6f)});
    // The second argument scales the entry's 0.6 for that call alone: 0.5 gives 0.3, the next
    // plain call is back at 0.6, and 7.0 would give 4.2 but stays at 0.6.
    am.PlaySound("Groan0", 0.5f);
    am.PlaySound("Groan0");
    am.PlaySound("Groan0", 7.0f);  // never louder than the entry
    ASSERT_EQ(output->played().size(), 3u);
    EXPECT_FLOAT_EQ(output->played()[0].params.volume, 0.3f);
    EXPECT_FLOAT_EQ(output->played()[1].params.volume, 0.6f);
    EXPECT_FLOAT_EQ(output->played()[2].params.volume, 0.6f);
}

TEST_F(AudioFixture, UnknownNamesWarnAndCaseMattersAndTheFirstEntryShadows) {
    auto& am = engine.CreateObject("AudioManager")
                   .AddComponent<AudioManager>(
                       std::vector<Sounds>{Entry("Zombie0", "first"), Entry("Zombie0", "second")});
    LogCapture log;
    am.PlaySound("zombie0");
    am.PlaySound("Zombie9");
    EXPECT_TRUE(log.Contains("Sound zombie0 not found"));
    EXPECT_TRUE(log.Contains("Sound Zombie9 not found"));
    EXPECT_TRUE(output->played().empty());
    // Both entries share this name but have different clips, so counting by clip name shows which
    // entry the lookup picked.
    am.PlaySound("Zombie0");
    am.PlaySound("Zombie0");
    EXPECT_EQ(output->CountPlayed("first"), 2);
    EXPECT_EQ(output->CountPlayed("second"), 0);
}

TEST_F(AudioFixture, WithoutAnOutputEverythingIsSilentAndSafe) {
    Engine quiet;
    auto& am = quiet.CreateObject("AudioManager")
                   .AddComponent<AudioManager>(std::vector<Sounds>{Entry("Buzzer", "b")});
    am.PlaySound("Buzzer");
    EXPECT_FALSE(am.sounds[0].source->isPlaying());
}

// A scene with a music player, as the menu and the game scene both have.
void RegisterMusicScenes(Engine& engine, ui::Slider* slider) {
    // Captures the slider pointer by value, since the scenes run build after this function has
    // returned; null stands for a scene without a slider.
    auto build = [slider](Engine& e) {
        GameObject& o = e.CreateObject("Music");
        auto& track = o.AddComponent<AudioSource>();
        track.clip = Clip("track", 20.0f);
        track.loop = true;
        auto& m = o.AddComponent<Music>();
        m.music = &track;
        m.musicVolumeSlider = slider;
    };
    engine.RegisterScene(0, "Menu", build);
    engine.RegisterScene(1, "GameScene", build);
}

TEST_F(AudioFixture, OneMusicPlayerLivesAcrossSceneLoads) {
    ui::Slider slider;
    RegisterMusicScenes(engine, &slider);
    engine.settings().SetFloat("musicVolume", 0.4f);
    engine.LoadScene(0);
    engine.Step();
    Music* first = Music::instance(engine);
    ASSERT_NE(first, nullptr);
    EXPECT_FLOAT_EQ(first->music->volume, 0.4f);
    EXPECT_FLOAT_EQ(slider.value, 0.4f);
    EXPECT_EQ(output->CountPlayed("track"), 1);

    // The stored value changes behind its back: it is applied once only, at the first start.
    engine.settings().SetFloat("musicVolume", 0.9f);
    // Zero differs from both stored volumes, 0.4 and 0.9, so a later start that wrote the slider
    // again would show in the last checks. It is set without notifying, so that the move itself
    // cannot change the music's volume.
    slider.SetValueWithoutNotify(0.0f);
    // Each load builds another Music object; after two steps only the first may be left, and it
    // must still be the registered instance.
    for (int scene : {1, 0, 1}) {
        engine.LoadScene(scene);
        engine.Step(2);
        EXPECT_EQ(engine.FindComponents<Music>().size(), 1u) << "scene " << scene;
        EXPECT_EQ(Music::instance(engine), first);
    }
    EXPECT_FLOAT_EQ(first->music->volume, 0.4f);
    EXPECT_FLOAT_EQ(slider.value, 0.0f);
    EXPECT_EQ(output->CountPlayed("track"), 1) << "the track plays on without a restart";
}

TEST_F(AudioFixture, VolumeZeroIsStoredAndRestoredAsZero) {
    test::TempDir dir;
    {
        // This engine leaves scope before the next one opens the same file, so the zero read back
        // there has to come from the store. A missing value gives 1.0, hence a stored 0 must not
        // be taken for missing.
        Engine run;
        run.SetSettings(SqliteSettingsStore::Open(dir / "settings.db"));
        RegisterMusicScenes(run, nullptr);
        run.LoadScene(0);
        run.Step();
        EXPECT_FLOAT_EQ(Music::instance(run)->music->volume, 1.0f) << "nothing stored: full volume";
        Music::instance(run)->ChangeVolume(0.0f);
        EXPECT_FLOAT_EQ(Music::instance(run)->music->volume, 0.0f);
    }
    Engine next;
    next.SetSettings(SqliteSettingsStore::Open(dir / "settings.db"));
    RegisterMusicScenes(next, nullptr);
    next.LoadScene(0);
    next.Step();
    EXPECT_FLOAT_EQ(Music::instance(next)->music->volume, 0.0f);
}

TEST_F(AudioFixture, AStoredVolumeOutOfRangeIsClampedWithAMessage) {
    RegisterMusicScenes(engine, nullptr);
    engine.settings().SetFloat("musicVolume", 7.0f);
    LogCapture log;
    engine.LoadScene(0);
    engine.Step();
    // Loading clamps only the volume in use, from 7 to 1, and does not write the setting back.
    // ChangeVolume does write, and clamps first, so -2 is stored as 0.
    EXPECT_FLOAT_EQ(Music::instance(engine)->music->volume, 1.0f);
    EXPECT_TRUE(log.ContainsSubstring("outside 0..1"));
    EXPECT_FLOAT_EQ(engine.settings().GetFloat("musicVolume"), 7.0f) << "the stored value is kept";
    Music::instance(engine)->ChangeVolume(-2.0f);
    EXPECT_FLOAT_EQ(engine.settings().GetFloat("musicVolume"), 0.0f);
}

TEST(GameSounds, EveryNameHasAShortAudibleClipThatNeverClips) {
    for (std::string_view name : GameSoundNames()) {
        const SoundClip c = SynthesizeSound(name);
        EXPECT_GT(c.peak(), 0.2f) << name;
        EXPECT_LE(c.peak(), 1.0f) << name;
        EXPECT_GT(c.seconds(), 0.01f) << name;
        EXPECT_LT(c.seconds(), 3.5f) << name;
    }
    EXPECT_TRUE(SynthesizeSound("NoSuchSound").samples.empty());
}

TEST(GameSounds, SynthesisIsRepeatableAndVariantsDiffer) {
    // Compares every sample exactly, so the result may not depend on any state that moves between
    // the two calls.
    EXPECT_EQ(SynthesizeSound("Explosion").samples, SynthesizeSound("Explosion").samples);
    EXPECT_NE(SynthesizeSound("Zombie0").samples, SynthesizeSound("Zombie1").samples);
    EXPECT_NE(SynthesizeSound("Sentry0").samples, SynthesizeSound("Sentry2").samples);
}

TEST(GameSounds, TheMusicLoopsWithoutAClick) {
    const SoundClip track = SynthesizeMusicTrack();
    EXPECT_GT(track.seconds(), 10.0f);
    EXPECT_LE(track.peak(), 1.0f);
    // When the track loops, its last sample is followed by its first, so their difference is the
    // step at the seam.
    const float jump = std::abs(track.samples.back() - track.samples.front());
    EXPECT_LT(jump, 0.1f);
}

TEST_F(AudioFixture, TheTemplatesBuildTheWholeTable) {
    RegisterAudioTemplates(engine);
    GameObject* o = engine.Instantiate("AudioManager");
    ASSERT_NE(o, nullptr);
    auto* am = o->GetComponent<AudioManager>();
    ASSERT_EQ(am->sounds.size(), GameSoundNames().size());
    for (const Sounds& s : am->sounds) {
        EXPECT_TRUE(s.clip && !s.clip->samples.empty()) << s.name;
        EXPECT_NE(s.source, nullptr);
    }
    LogCapture log;
    am->PlaySound("Grenade Launcher");
    EXPECT_EQ(output->CountPlayed("Grenade Launcher"), 1);
    EXPECT_TRUE(log.lines().empty());
    GameObject* music = engine.Instantiate("Music");
    engine.Step();
    EXPECT_EQ(Music::instance(engine), music->GetComponent<Music>());
    EXPECT_TRUE(music->GetComponent<Music>()->music->isPlaying());
}

TEST(GameSounds, TheVolumeTableReadsItsFileAndRefusesTyposAndLoudness) {
    SoundBank bank;
    test::TempDir dir;
    // Rewrites the same file for every case. The stream is a temporary, closed at the end of its
    // statement, so the text is written out before Load reads it.
    const auto table = [&](const std::string& text) {
        std::ofstream(dir / "audio.toml") << "[volumes]\n" << text;
        return GameSoundTable(bank, DataFile::Load(dir / "audio.toml").root().Table("volumes"));
    };
    const auto volumeOf = [](const std::vector<Sounds>& t, std::string_view name) {
        for (const Sounds& s : t)
            if (s.name == name) return s.volume;
        // Matches neither expected volume, so a name lacking from the table fails the check.
        return -1.0f;
    };
    // SMG has its own line and gets 0.25; Knife has none and falls back to the default 0.5.
    const auto t = table("default = 0.5\nSMG = 0.25\n");
    EXPECT_FLOAT_EQ(volumeOf(t, "SMG"), 0.25f);
    EXPECT_FLOAT_EQ(volumeOf(t, "Knife"), 0.5f);
    EXPECT_THROW(table("Smg = 0.25\n"), DataError);  // no such sound
    EXPECT_THROW(table("SMG = 1.5\n"), DataError);
}

}  // namespace
}  // namespace quarrow
