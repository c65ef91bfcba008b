/*
 * Turns a JSON array of sounds into a SoundsData table, keeping the entries that pass the checks
 * and describing the others in one error text. Load reads the file and hands its text and parent
 * folder to FromJson, which resolves the clip paths against that folder. A text that does not
 * parse ends as a log line and an empty table, while a bad entry costs just itself.
 */
#include "audio/sounds_data.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/engine/data_folder.h"
#include "platform/engine/log.h"

namespace sw {

namespace {

// Accepts the enum's number or its exact, case-sensitive name: 2 and "Gameplay" both give
// Gameplay, while 3, 1.0 and "music" give nullopt, which makes FromJson drop the entry.
std::optional<SoundsData::SoundType> ParseType(const nlohmann::json& value) {
    if (value.is_number_integer()) {
        const int n = value.get<int>();
        if (n >= 0 && n <= 2)
            return static_cast<SoundsData::SoundType>(n);
    } else if (value.is_string()) {
        for (auto type :
             {SoundsData::SoundType::Music, SoundsData::SoundType::UI, SoundsData::SoundType::Gameplay})
            if (value.get<std::string>() == SoundsData::TypeName(type))
                return type;
    }
    return std::nullopt;
}

}  // namespace

std::string_view SoundsData::TypeName(SoundType type) {
    switch (type) {
        case SoundType::Music:
            return "Music";
        case SoundType::UI:
            return "UI";
        case SoundType::Gameplay:
            return "Gameplay";
    }
    return "Gameplay";
}

std::optional<SoundsData> SoundsData::FromJson(std::string_view json, const std::filesystem::path& folder,
                                               std::string* error) {
    // The false turns parse exceptions off, so bad text comes back as a discarded value to test.
    const nlohmann::json document = nlohmann::json::parse(json, nullptr, false);
    if (document.is_discarded() || !document.is_array()) {
        if (error != nullptr)
            *error = document.is_discarded() ? "not JSON" : "not an array of sounds";
        return std::nullopt;
    }
    SoundsData data;
    std::string problems;
    // Joins the reasons with "; " and counts sounds from zero, as in "sound 0 has no name or clip;
    // sound 3 has no name or clip".
    const auto reject = [&](std::size_t i, const std::string& why) {
        problems += (problems.empty() ? "" : "; ") + ("sound " + std::to_string(i) + " " + why);
    };
    for (std::size_t i = 0; i < document.size(); ++i) {
        const nlohmann::json& r = document[i];
        if (!r.is_object() || !r.contains("m_name") || !r["m_name"].is_string() ||
            !r.contains("m_audioClip") || !r["m_audioClip"].is_string()) {
            reject(i, "has no name or clip");
            continue;
        }
        SoundData s;
        s.m_name = r["m_name"].get<std::string>();
        const std::string clip = r["m_audioClip"].get<std::string>();
        const auto type = ParseType(r.value("m_soundType", nlohmann::json("Gameplay")));
        // An absent field takes its default, but a present one of the wrong type gives nullopt, so
        // a quoted volume rejects the entry instead of silently becoming 1.
        const auto number = [&](const char* field, float def) -> std::optional<float> {
            const auto it = r.find(field);
            if (it == r.end())
                return def;
            if (!it->is_number())
                return std::nullopt;
            const float v = it->get<float>();
            return std::isfinite(v) ? std::optional<float>(v) : std::nullopt;
        };
        const auto flag = [&](const char* field) -> std::optional<bool> {
            const auto it = r.find(field);
            if (it == r.end())
                return false;
            return it->is_boolean() ? std::optional<bool>(it->get<bool>()) : std::nullopt;
        };
        const auto loop = flag("m_loop");
        const auto customPitch = flag("m_customPitch");
        const auto volume = number("m_volume", 1.0f);
        const auto fade = number("m_fadeDuration", 0.0f);
        const auto pitch = number("m_pitch", 1.0f);
        // Each optional is tested before it is read. Volume may be 0 to 1, fade 0 or more, pitch
        // above 0 up to 4; the pitch is checked even when m_customPitch is false and Pitch() would
        // ignore it.
        if (s.m_name.empty() || clip.empty() || !type || !volume || *volume < 0 || *volume > 1 || !fade ||
            *fade < 0 || !pitch || *pitch <= 0 || *pitch > 4 || !loop || !customPitch) {
            reject(i,
                   "(" + s.m_name + ") has an empty name or clip, an unknown type or a value out of range");
            continue;
        }
        const std::filesystem::path clipPath(clip);
        // Joining an absolute path to folder would replace folder altogether. The two dots are
        // looked for anywhere in the text, so a name like hit..wav is refused as well.
        if (clipPath.is_absolute() || clip.find("..") != std::string::npos) {
            // Clips ship beside the table; a table never reaches other files.
            reject(i, "(" + s.m_name + ") names a clip outside the sounds folder");
            continue;
        }
        s.m_audioClip = std::make_shared<engine::AudioClip>(engine::AudioClip{clip, folder / clipPath});
        s.m_soundType = *type;
        s.m_volume = *volume;
        s.m_loop = *loop;
        s.m_fadeDuration = *fade;
        s.m_customPitch = *customPitch;
        s.m_pitch = *pitch;
        data.m_sounds.push_back(std::move(s));
    }
    // Written on success too, and empty when no entry was left out, so callers tell failure by the
    // returned optional and not by this text.
    if (error != nullptr)
        *error = problems;
    return data;
}

SoundsData SoundsData::Load(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        engine::LogWarning("Sounds: no table at " + path.string() + "; the game plays no sound");
        return {};
    }
    const std::optional<std::string> text = engine::files::ReadFile(path);
    // Stays as the reason when the file cannot be read; otherwise FromJson overwrites it in both
    // outcomes.
    std::string error = "unreadable";
    std::optional<SoundsData> data = text ? FromJson(*text, path.parent_path(), &error) : std::nullopt;
    if (!data) {
        engine::LogError("Sounds: " + path.string() + " is " + error + "; the game plays no sound");
        return {};
    }
    if (!error.empty())
        engine::LogError("Sounds: " + path.string() + ": " + error);
    return std::move(*data);
}

std::filesystem::path SoundsData::AssetPath() {
    return engine::files::AssetsFolder() / ASSET;
}

}  // namespace sw
