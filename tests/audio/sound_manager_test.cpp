/*
 * Checks the sound manager, the components that ask it for sounds, and the table of sounds it
 * plays from. Tests run frames on a headless runtime and read the result from a recording audio
 * output, which keeps one-shots in a list and the state of longer-lived players by voice. A
 * request goes in by name, is looked up in the table, and then becomes a one-shot, a cross-fade
 * between two music players or a loop with its own fades. Fades advance only as frames run, so
 * each test steps time explicitly before it looks at volumes. The last tests need no manager: they
 * check the shipped table and the parser's handling of bad entries.
 */
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "audio/fireworks_particle_sound_system.h"
#include "audio/play_sound.h"
#include "audio/puzzle_sounds.h"
#include "audio/sound_manager.h"
#include "platform/engine/audio.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/headless/headless_runtime.h"

namespace sw {
namespace {

using SoundType = SoundsData::SoundType;
using engine::RecordingAudioOutput;

// Builds a table entry whose clip carries the entry's own name, so tests can recognise it in the
// recorded output. A pitch of 0 means no custom pitch and leaves the entry at 1.
SoundsData::SoundData Entry(std::string name, SoundType type, float volume, bool loop = false, float fade = 0,
                            float pitch = 0) {
    SoundsData::SoundData s;
    s.m_name = name;
    s.m_audioClip = std::make_shared<engine::AudioClip>(engine::AudioClip{name, name + ".ogg"});
    s.m_soundType = type;
    s.m_volume = volume;
    s.m_loop = loop;
    s.m_fadeDuration = fade;
    s.m_customPitch = pitch > 0;
    s.m_pitch = pitch > 0 ? pitch : 1;
    return s;
}

class SoundManagerTest : public ::testing::Test {
protected:
    // The audio output, the mixer values and the request records are static state that outlives a
    // single test. Without this reset, PlayCount and PlayedNames would also count what earlier
    // tests asked for.
    SoundManagerTest() {
        engine::SetAudioOutput(nullptr);
        engine::AudioMixer::Reset();
        SoundManager::ClearRequests();
    }
    ~SoundManagerTest() override { SoundManager::ClearRequests(); }

    // Uses the small table below unless a test hands in its own. The table is set before the frame
    // is run, because the manager does its start-up work, such as applying the stored volumes, in
    // that first run; a test that wants other stored volumes must write them before calling this.
    void StartManager(std::shared_ptr<const SoundsData> table = nullptr) {
        auto data = std::make_shared<SoundsData>();
        data->m_sounds = {
            Entry("Menu", SoundType::Music, 0.8f, true, 1.0f),
            Entry("Puzzle", SoundType::Music, 0.6f, true, 1.0f), Entry("Jingle", SoundType::Music, 0.5f),
            Entry("Click", SoundType::UI, 0.5f, false, 0, 1.5f), Entry("Bump", SoundType::Gameplay, 1.0f),
            Entry("Rumble", SoundType::Gameplay, 0.4f, true, 0.5f),
            // A later entry with the same name wins.
            Entry("Bump", SoundType::Gameplay, 0.9f)};
        manager = engine::CreateGameObject("Sound")->AddComponent<SoundManager>();
        manager->SetSoundsData(table != nullptr ? table : data);
        runtime.RunFrames(1);
    }
    RecordingAudioOutput& Out() { return *engine::GetRecordingAudioOutput(); }
    // The reference shows the recorder's current state, not a snapshot. at() throws if the source
    // has no voice in the recorder, so ask only after something has played on it.
    const RecordingAudioOutput::VoiceState& Voice(const engine::AudioSource& source) {
        return Out().Voices().at(source.VoiceId());
    }
    // Seconds of frames at 60 per second.
    void Run(float seconds) { runtime.RunFrames(static_cast<int>(std::lround(seconds * 60))); }

    engine::headless::HeadlessRuntime runtime;
    SoundManager* manager = nullptr;
};

TEST_F(SoundManagerTest, VolumesFollowTheDecibelRuleAreStoredAndMuteOnlyTheirGroup) {
    // Stored before the manager starts, so its first run finds 10 for the interface while Music
    // and Gameplay have no value yet.
    runtime.MemorySettings().SetFloat("UI", 10.0f);
    StartManager();
    float db = 1;
    // Stored volumes are applied at the first run; missing ones are 7.
    ASSERT_TRUE(engine::AudioMixer::GetFloat("UIVolume", db));
    EXPECT_NEAR(db, 0.0f, 1e-4f);
    ASSERT_TRUE(engine::AudioMixer::GetFloat("MusicVolume", db));
    // A volume v from 0 to 10 becomes 20 * log10(v / 10) decibels: the default 7 gives 20 *
    // log10(0.7) = -3.098.
    EXPECT_NEAR(db, -3.098f, 0.01f);
    EXPECT_FLOAT_EQ(runtime.MemorySettings().GetFloat("Gameplay"), 7.0f);

    struct Case {
        float volume;
        float decibels;
    };
    // 5 is half the amplitude, so about -6.02 dB. The logarithm has no value at 0 or below, so
    // both 0 and -3 end at the floor of -80 dB.
    for (const Case& c :
         {Case{10, 0.0f}, Case{0, -80.0f}, Case{7, -3.098f}, Case{5, -6.02f}, Case{-3, -80.0f}}) {
        manager->SetMixerVolume(SoundType::Gameplay, c.volume);
        ASSERT_TRUE(engine::AudioMixer::GetFloat("GameplayVolume", db));
        EXPECT_NEAR(db, c.decibels, 0.01f) << c.volume;
    }

    manager->SetMixerVolume(SoundType::Music, 0);
    EXPECT_FLOAT_EQ(manager->GetMixerVolume(SoundType::Music), 0.0f);
    EXPECT_FLOAT_EQ(runtime.MemorySettings().GetFloat("Music"), 0.0f);
    SoundManager::Play("Menu");
    SoundManager::Play("Click");
    // The entry's 0.8 times the group's gain, 10^(-80 / 20) = 0.0001: muted music keeps playing,
    // only inaudibly.
    EXPECT_NEAR(Voice(manager->ActiveMusicSource()).gain, 0.8f * 1e-4f, 1e-6f);  // -80 dB
    ASSERT_EQ(Out().OneShots().size(), 1u);
    EXPECT_FLOAT_EQ(Out().OneShots()[0].gain, 0.5f);  // the interface at 10 is untouched
    EXPECT_FLOAT_EQ(Out().OneShots()[0].pitch, 1.5f);

    // Turning the music up again reaches the player that is already playing.
    manager->SetMixerVolume(SoundType::Music, 10);
    EXPECT_NEAR(Voice(manager->ActiveMusicSource()).gain, 0.8f, 1e-4f);
}

TEST_F(SoundManagerTest, PlayingTheMusicThatPlaysDoesNotRestartIt) {
    StartManager();
    manager->SetMixerVolume(SoundType::Music, 10);
    SoundManager::Play("Menu");
    Run(0.5f);
    SoundManager::Play("Menu");
    const auto& voice = Voice(manager->ActiveMusicSource());
    EXPECT_EQ(voice.clip, "Menu");
    // One start after two requests: the second one neither restarted the clip nor, as the gain
    // shows, disturbed its volume.
    EXPECT_EQ(voice.starts, 1);
    EXPECT_TRUE(voice.loop);
    EXPECT_NEAR(voice.gain, 0.8f, 1e-4f);
}

// Both entries fade over one second. The test keeps the address of the active player from before
// and after the change, since the two players swap roles and the old one must still be followed
// while it fades out.
TEST_F(SoundManagerTest, NewMusicCrossFadesBetweenTheTwoPlayers) {
    StartManager();
    manager->SetMixerVolume(SoundType::Music, 10);
    SoundManager::Play("Menu");
    const engine::AudioSource* first = &manager->ActiveMusicSource();
    SoundManager::Play("Puzzle");
    const engine::AudioSource* second = &manager->ActiveMusicSource();
    ASSERT_NE(first, second);
    Run(0.5f);
    // Half way: the old music is on its way down (in-sine), the new one up (out-sine).
    EXPECT_NEAR(first->Volume(), 0.8f * (1 - (1 - std::cos(0.5f * 3.14159265f / 2))), 0.02f);
    EXPECT_NEAR(second->Volume(), 0.6f * std::sin(0.5f * 3.14159265f / 2), 0.02f);
    EXPECT_TRUE(first->IsPlaying());
    // 1.1 seconds in all, past the end of the fade, when the old player must be stopped and not
    // merely silent.
    Run(0.6f);
    EXPECT_FLOAT_EQ(first->Volume(), 0.0f);
    EXPECT_FALSE(first->IsPlaying());
    EXPECT_FLOAT_EQ(second->Volume(), 0.6f);
    EXPECT_EQ(Voice(*second).clip, "Puzzle");
    EXPECT_TRUE(second->IsPlaying());
}

TEST_F(SoundManagerTest, ASecondChangeStopsTheFirstCrossFadeAndStartsFromTheVolumesReached) {
    StartManager();
    manager->SetMixerVolume(SoundType::Music, 10);
    SoundManager::Play("Menu");
    const engine::AudioSource* menu = &manager->ActiveMusicSource();
    SoundManager::Play("Puzzle");
    Run(0.5f);
    const float menuMidway = menu->Volume();
    // Shows that the fade is really under way, about 0.57 between 0 and 0.8; otherwise the
    // comparisons below would prove nothing about resuming from the middle.
    ASSERT_GT(menuMidway, 0.1f);
    ASSERT_LT(menuMidway, 0.7f);
    // Back to the menu music: it comes back up on its own player from where it was.
    SoundManager::Play("Menu");
    EXPECT_EQ(&manager->ActiveMusicSource(), menu);
    EXPECT_EQ(Voice(*menu).starts, 1);  // still playing, not restarted
    const engine::AudioSource* puzzle = &manager->InactiveMusicSource();
    // Read before any further frame runs, so it is the volume the interrupted fade-in had reached.
    // Two frames later it must be lower, which fails if the old fade is still driving this player.
    const float puzzleMidway = puzzle->Volume();
    runtime.RunFrames(2);
    EXPECT_GT(menu->Volume(), menuMidway);
    EXPECT_LT(puzzle->Volume(), puzzleMidway);
    Run(1.0f);
    EXPECT_FLOAT_EQ(menu->Volume(), 0.8f);
    EXPECT_FALSE(puzzle->IsPlaying());
}

TEST_F(SoundManagerTest, EachTypeGoesToItsPlayerAndUnknownNamesAreLoggedAndIgnored) {
    StartManager();
    engine::LogCapture log;
    SoundManager::Play("");
    SoundManager::Play("Nothing");
    EXPECT_TRUE(
        log.Contains(engine::LogLevel::Warning, "There is no sound data associated with the name Nothing"));
    SoundManager::Play("Bump");
    SoundManager::Play("Jingle");  // music that does not loop plays once, over the music
    ASSERT_EQ(Out().OneShots().size(), 2u);
    EXPECT_EQ(Out().OneShots()[0].clip, "Bump");
    // Gameplay is at its default 7, so the gain is 0.9 * 0.7 = 0.63. It also proves which Bump
    // entry was used: the earlier one, at 1.0, would give 0.7.
    EXPECT_NEAR(Out().OneShots()[0].gain, 0.9f * std::pow(10.0f, -3.098f / 20), 1e-3f);
    EXPECT_EQ(Out().OneShots()[1].clip, "Jingle");
    // The one-shot must not take over a music player, or a jingle would cut off the music under
    // it.
    EXPECT_EQ(manager->ActiveMusicSource().m_clip, nullptr);
    EXPECT_EQ(SoundManager::PlayCount("Nothing"), 1u);  // asked for, so recorded
}

TEST_F(SoundManagerTest, LoopsFadeInOnTheirOwnPlayerAndFadeOutBeforeStopping) {
    StartManager();
    manager->SetMixerVolume(SoundType::Gameplay, 10);
    engine::GameObject* object = engine::CreateGameObject("Rumble");
    // Both components get their names before the frame below, because they play at their first
    // run.
    auto* rumble = object->AddComponent<PlaySound>();
    rumble->_soundName = "Rumble";
    auto* bump = object->AddComponent<PlaySound>();
    bump->_soundName = "Bump";
    runtime.RunFrames(1);
    // Played at their first run: the one-shot through the manager, the loop on its own player.
    EXPECT_EQ(bump->OwnPlayer(), nullptr);
    EXPECT_EQ(SoundManager::PlayCount("Bump"), 1u);
    ASSERT_NE(rumble->OwnPlayer(), nullptr);
    const engine::AudioSource& own = rumble->OwnPlayer()->Source();
    EXPECT_TRUE(own.IsPlaying());
    // One frame into a fade of half a second, the loop has hardly risen towards its 0.4.
    EXPECT_LT(own.Volume(), 0.1f);
    Run(0.6f);
    EXPECT_FLOAT_EQ(own.Volume(), 0.4f);
    rumble->Stop();
    // Half of the fade-out: still audible and playing. The next 0.35 seconds take it to 0.6, past
    // the end.
    Run(0.25f);
    EXPECT_TRUE(own.IsPlaying());
    EXPECT_GT(own.Volume(), 0.0f);
    Run(0.35f);
    EXPECT_FALSE(own.IsPlaying());

    // The game's loop entry points use the same players.
    SoundManager::StartLoop("Rumble");
    // Starting a loop twice is deliberate: the single StopLoop below must end it, so starts are
    // not counted up.
    SoundManager::StartLoop("Rumble");
    EXPECT_TRUE(SoundManager::IsLooping("Rumble"));
    Run(0.6f);
    SoundManager::StopLoop("Rumble");
    // The loop counts as stopped at once, although its player still needs the frames below to fade
    // out.
    EXPECT_FALSE(SoundManager::IsLooping("Rumble"));
    Run(0.6f);
    std::size_t playing = 0;
    // Looks at all voices rather than one known player, so a second player left over from the
    // double start would be found. Each match adds 1.
    for (const auto& [voice, state] : Out().Voices()) playing += state.playing && state.clip == "Rumble";
    EXPECT_EQ(playing, 0u);
}

// Only the change in particle count since the last frame matters, and a frame gives at most one
// sound: 0 to 1 and 1 to 3 are a launch each, 3 to 3 is silent, 3 to 2 and 2 to 0 are an explosion
// each. These names are not in the small table, but requests are recorded even for unknown names.
TEST_F(SoundManagerTest, FireworksPlayALaunchForEachNewRocketAndAnExplosionWhenOneBursts) {
    StartManager();
    int particles = 0;
    auto* fireworks = engine::CreateGameObject("Fireworks")->AddComponent<FireworksParticleSoundSystem>();
    // Holds a reference to the local count, so the loop below changes what the component sees in
    // the next frame.
    fireworks->m_particleCount = [&] { return particles; };
    runtime.RunFrames(1);
    for (int count : {1, 3, 3, 2, 0}) {
        particles = count;
        runtime.RunFrames(1);
    }
    EXPECT_EQ(SoundManager::PlayedNames(),
              (std::vector<std::string>{"FireworkLaunch", "FireworkLaunch", "FireworkExplosion",
                                        "FireworkExplosion"}));
}

// Two levels up from the test data folder. A trailing slash in the configured path would use up
// one of the two steps.
const std::filesystem::path REPOSITORY =
    std::filesystem::path(SLIDEWISE_TEST_DATA_DIR).parent_path().parent_path();

TEST_F(SoundManagerTest, ThePuzzleScreensSoundsAreReachableAndItsMusicStartsWithIt) {
    StartManager(std::make_shared<SoundsData>(SoundsData::Load(REPOSITORY / "assets" / SoundsData::ASSET)));
    engine::CreateGameObject("PuzzleSounds")->AddComponent<PuzzleSounds>();
    runtime.RunFrames(1);
    ASSERT_NE(PuzzleSounds::Instance, nullptr);
    ASSERT_NE(PuzzleSounds::Instance->m_uiNegative, nullptr);
    EXPECT_EQ(PuzzleSounds::Instance->m_toolsMovingSound->_soundName, sounds::TOOLS_MOVING);
    EXPECT_EQ(SoundManager::PlayedNames(), (std::vector<std::string>{std::string(sounds::PUZZLE_MUSIC)}));
}

// ---- the shipped table --------------------------------------------------------

TEST(SoundTable, EverySoundTheGameNamesIsInTheTableWithAnOggClip) {
    // Set up before the table is loaded, so that errors logged during loading are counted.
    engine::LogCapture log;
    const SoundsData table = SoundsData::Load(REPOSITORY / "assets" / SoundsData::ASSET);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
    std::set<std::string> names;
    for (const auto& s : table.m_sounds) {
        // insert reports false in second when the name is already there. A repeated entry would
        // otherwise go unnoticed, as the later one silently wins.
        EXPECT_TRUE(names.insert(s.m_name).second) << s.m_name << " is listed twice";
        std::ifstream clip(s.m_audioClip->m_path, std::ios::binary);
        // Starts as zeros, so a clip that cannot be opened or is shorter than four bytes fails the
        // comparison and is named by its path.
        char magic[4] = {};
        clip.read(magic, 4);
        EXPECT_EQ(std::string(magic, 4), "OggS") << s.m_audioClip->m_path;
        if (s.m_loop && s.m_soundType == SoundType::Gameplay) {
            EXPECT_GT(s.m_fadeDuration, 0.0f) << s.m_name << " would click in and out";
        }
    }
    for (std::string_view name : {sounds::MENU_MUSIC,
                                  sounds::PUZZLE_MUSIC,
                                  sounds::PUZZLE_SOLVED,
                                  sounds::PUZZLE_SOLVED_MUSIC,
                                  sounds::PLAYER_TOOLS_BUTTON,
                                  sounds::PLAYER_JUMP,
                                  sounds::PLAYER_FALL,
                                  sounds::PUSH_TOOL_IMPACT,
                                  sounds::PULL_TOOL_GRAB,
                                  sounds::TOOLS_MOVING,
                                  sounds::TELEPORT,
                                  sounds::OBJECT_MOVING,
                                  sounds::OBJECT_PULLED,
                                  sounds::CANNOT_MOVE,
                                  sounds::IN_HOLE,
                                  sounds::SWITCH,
                                  sounds::TOGGLE_BLOCKER,
                                  sounds::OBJECTIVE_SUCCESS,
                                  sounds::OBJECTIVE_SET,
                                  sounds::EDIT_PUZZLE,
                                  sounds::STARS_FILL,
                                  sounds::STAR_EARNED,
                                  sounds::ALL_STARS,
                                  sounds::UI_POSITIVE,
                                  sounds::UI_NEGATIVE,
                                  sounds::POPUP_OPEN,
                                  sounds::POPUP_CLOSE,
                                  sounds::FIREWORK_LAUNCH,
                                  sounds::FIREWORK_EXPLOSION})
        EXPECT_TRUE(names.contains(std::string(name))) << name;
    for (const auto& s : table.m_sounds)
        if (s.m_name == "MenuMusic" || s.m_name == "PuzzleMusic") {
            // Music that does not loop is played as a one-shot, so without both properties these
            // tracks would play once and never cross-fade.
            EXPECT_TRUE(s.m_soundType == SoundType::Music && s.m_loop) << s.m_name;
        }
}

// Input that is not an array fails as a whole, while a bad entry costs only itself: the good ones
// are still returned and the error text lists the others. Entries are numbered by their place in
// the input from 0, so Loud, the second, is sound 1.
TEST(SoundTable, BadEntriesAreLeftOutAndNamed) {
    std::string error;
    EXPECT_FALSE(SoundsData::FromJson("{}", "clips", &error));
    EXPECT_EQ(error, "not an array of sounds");
    const auto data = SoundsData::FromJson(
        R"([{"m_name":"Ok","m_audioClip":"a.ogg","m_soundType":"UI"},
            {"m_name":"Loud","m_audioClip":"b.ogg","m_volume":3},
            {"m_name":"Odd","m_audioClip":"c.ogg","m_soundType":"Speech"},
            {"m_name":"Away","m_audioClip":"../../etc/passwd"},
            {"m_name":"Flag","m_audioClip":"d.ogg","m_loop":"yes"},
            {"m_audioClip":"e.ogg"},
            {"m_name":"Num","m_audioClip":"f.ogg","m_soundType":0,"m_loop":true}])",
        "clips", &error);
    ASSERT_TRUE(data);
    // Only Ok and Num remain. The type may be a name or a number, and Num's 0 is Music.
    ASSERT_EQ(data->m_sounds.size(), 2u);
    EXPECT_EQ(data->m_sounds[0].m_soundType, SoundType::UI);
    // Clip paths are taken relative to the folder given as the second argument, which is why Away,
    // climbing out of it, is refused.
    EXPECT_EQ(data->m_sounds[0].m_audioClip->m_path, std::filesystem::path("clips/a.ogg"));
    EXPECT_EQ(data->m_sounds[1].m_soundType, SoundType::Music);
    for (const char* named : {"sound 1 (Loud)", "sound 2 (Odd)", "sound 3 (Away) names a clip outside",
                              "sound 4 (Flag)", "sound 5 has no name"})
        EXPECT_NE(error.find(named), std::string::npos) << named << " in: " << error;
}

}  // namespace
}  // namespace sw
