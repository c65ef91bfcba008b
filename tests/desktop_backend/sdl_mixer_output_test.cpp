// The SDL2_mixer output on SDL's dummy audio driver: the shipped clips decode,
// and the sound manager's volumes and cross-fades reach the mixer channels.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include <gtest/gtest.h>

#include "audio/sound_manager.h"
#include "platform/desktop/sdl_mixer_output.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/headless/headless_runtime.h"

namespace sw {
namespace {

using engine::desktop::SdlMixerOutput;
using SoundType = SoundsData::SoundType;

// Two parent_path steps climb from the test data folder to the repository root, so a folder
// root/tests/data gives root. A trailing slash on the macro's path would use up one of the two
// steps.
const std::filesystem::path REPOSITORY =
    std::filesystem::path(SLIDEWISE_TEST_DATA_DIR).parent_path().parent_path();

// The runtime is a member with an initializer, so it stands before the constructor's body sets the
// audio output. `mixer` only borrows the output: the engine owns it after the move, and the
// pointer must not be used once the output has been taken away.
class SdlMixerOutputTest : public ::testing::Test {
protected:
    // The driver variable has to be set before Open, since SDL reads it when its audio starts.
    // ADD_FAILURE does not leave the constructor, so after a failed Open `mixer` is null, and each
    // test asserts on it first.
    SdlMixerOutputTest() {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::string error;
        auto output = SdlMixerOutput::Open(&error);
        if (output == nullptr)
            ADD_FAILURE() << "the dummy audio device did not open: " << error;
        // Taken before the move, which leaves `output` empty.
        mixer = output.get();
        engine::SetAudioOutput(std::move(output));
        engine::AudioMixer::Reset();
        table = std::make_shared<SoundsData>(SoundsData::Load(REPOSITORY / "assets" / SoundsData::ASSET));
    }
    ~SdlMixerOutputTest() override {
        runtime.reset();  // the players go first, then the device
        engine::SetAudioOutput(nullptr);
    }

    // The table is handed over before the first frame runs, so the manager has its sounds by then.
    SoundManager* StartManager() {
        auto* manager = engine::CreateGameObject("Sound")->AddComponent<SoundManager>();
        manager->SetSoundsData(table);
        runtime->RunFrames(1);
        return manager;
    }
    // The reference points into the fixture's table. An unknown name throws, which fails the test
    // instead of checking some other sound's values.
    const SoundsData::SoundData& Entry(std::string_view name) {
        for (const auto& s : table->m_sounds)
            if (s.m_name == name)
                return s;
        throw std::runtime_error("no sound " + std::string(name));
    }
    // -1 means that the voice holds no channel, 0 that it holds a silent one. The channel is
    // looked up at each call, so a stopped voice is noticed.
    int ChannelVolume(const engine::AudioSource& source) {
        const int channel = mixer->ChannelOf(source.VoiceId());
        return channel < 0 ? -1 : SdlMixerOutput::ChannelVolume(channel);
    }

    std::unique_ptr<engine::headless::HeadlessRuntime> runtime =
        std::make_unique<engine::headless::HeadlessRuntime>();
    SdlMixerOutput* mixer = nullptr;
    std::shared_ptr<const SoundsData> table;
};

TEST_F(SdlMixerOutputTest, EveryShippedClipDecodesAtItsPitch) {
    ASSERT_NE(mixer, nullptr);
    engine::LogCapture log;
    ASSERT_FALSE(table->m_sounds.empty());
    for (const auto& s : table->m_sounds) EXPECT_TRUE(mixer->CanLoad(*s.m_audioClip, s.Pitch())) << s.m_name;
    // Counted before the missing clip below, which logs an error on purpose.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
    EXPECT_FALSE(mixer->CanLoad({"missing", REPOSITORY / "assets" / "audio" / "none.ogg"}));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "cannot load"));
}

TEST_F(SdlMixerOutputTest, MusicCrossFadesOnTwoChannelsAtTheGroupsVolume) {
    ASSERT_NE(mixer, nullptr);
    SoundManager* manager = StartManager();
    manager->SetMixerVolume(SoundType::Music, 10);
    SoundManager::Play(sounds::MENU_MUSIC);
    const engine::AudioSource& menu = manager->ActiveMusicSource();
    const float menuVolume = Entry(sounds::MENU_MUSIC).m_volume;
    // SDL_mixer's channel volumes run from 0 to 128, so a clip volume of 0.5 with the group at 10
    // would give 64.
    EXPECT_EQ(ChannelVolume(menu), static_cast<int>(std::lround(menuVolume * 128)));

    // The group's volume scales the channel: 5 of 10 is about -6 dB, a half.
    manager->SetMixerVolume(SoundType::Music, 5);
    EXPECT_NEAR(ChannelVolume(menu), menuVolume * 128 * 0.5f, 1.0f);
    manager->SetMixerVolume(SoundType::Music, 10);

    SoundManager::Play(sounds::PUZZLE_MUSIC);
    const engine::AudioSource& puzzle = manager->ActiveMusicSource();
    // Were both references the same source, the comparisons of the two channels below would say
    // nothing.
    ASSERT_NE(&puzzle, &menu);
    const float fade = Entry(sounds::PUZZLE_MUSIC).m_fadeDuration;
    runtime->RunFrames(static_cast<int>(fade * 30));  // half way
    const int menuHalf = ChannelVolume(menu), puzzleHalf = ChannelVolume(puzzle);
    EXPECT_GT(menuHalf, 0);
    EXPECT_LT(menuHalf, static_cast<int>(menuVolume * 128));
    EXPECT_GT(puzzleHalf, 0);
    EXPECT_NE(mixer->ChannelOf(menu.VoiceId()), mixer->ChannelOf(puzzle.VoiceId()));
    // The cast drops a part of a frame in each half, and the two extra frames make up for it: a
    // fade of 0.55 s is 33 frames, the halves run 16 each, and 34 are played in all.
    runtime->RunFrames(static_cast<int>(fade * 30) + 2);
    EXPECT_EQ(mixer->ChannelOf(menu.VoiceId()), -1);  // faded out and stopped
    EXPECT_EQ(ChannelVolume(puzzle),
              static_cast<int>(std::lround(Entry(sounds::PUZZLE_MUSIC).m_volume * 128)));

    // At 0 the music is silent and the other groups are not.
    manager->SetMixerVolume(SoundType::Music, 0);
    EXPECT_EQ(ChannelVolume(puzzle), 0);
    SoundManager::StartLoop(sounds::OBJECT_MOVING);
    runtime->RunFrames(30);
    // The loop's source is not at hand here, so the loudest playing channel other than the music's
    // stands for it.
    int loudest = 0;
    for (int c = 0; c < SdlMixerOutput::CHANNELS; ++c)
        if (c != mixer->ChannelOf(puzzle.VoiceId()) && SdlMixerOutput::ChannelPlaying(c))
            loudest = std::max(loudest, SdlMixerOutput::ChannelVolume(c));
    EXPECT_GT(loudest, 0);
    SoundManager::StopLoop(sounds::OBJECT_MOVING);
    SoundManager::ClearRequests();
}

}  // namespace
}  // namespace sw
