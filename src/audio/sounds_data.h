#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/audio.h"

namespace sw {

// The table of the game's sounds, a data asset (assets/audio/sounds.json): each
// entry names a clip (a file beside the table), its output group, volume,
// loop, fade time and pitch.
struct SoundsData {
    enum class SoundType { Music = 0, UI = 1, Gameplay = 2 };

    struct SoundData {
        std::string m_name;
        std::shared_ptr<const engine::AudioClip> m_audioClip;
        SoundType m_soundType = SoundType::Gameplay;
        float m_volume = 1;
        bool m_loop = false;
        float m_fadeDuration = 0;
        bool m_customPitch = false;
        float m_pitch = 1;

        float Pitch() const { return m_customPitch ? m_pitch : 1.0f; }
    };

    static constexpr const char* ASSET = "audio/sounds.json";

    std::vector<SoundData> m_sounds;

    // Clips are named relative to `folder`. A text that is not an array gives
    // nullopt; an entry without a name or clip, with an unknown type, or with
    // values out of range is left out and named in `error`.
    static std::optional<SoundsData> FromJson(std::string_view json, const std::filesystem::path& folder,
                                              std::string* error = nullptr);
    // Errors are logged; a missing or unreadable table gives an empty one.
    static SoundsData Load(const std::filesystem::path& path);
    static std::filesystem::path AssetPath();
    static std::string_view TypeName(SoundType type);
};

}  // namespace sw
