#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sw {

// The table of every text the player reads, in the five languages. It ships
// as assets/localization/localization.json: an array of records, one per key.
struct LocalizationData {
    struct LocalizedTextEntry {
        std::string m_key;
        std::string m_english;
        std::string m_french;
        std::string m_japanese;
        std::string m_spanish;
        std::string m_portuguese;
    };

    static constexpr const char* ASSET = "localization/localization.json";

    std::vector<LocalizedTextEntry> m_entries;

    // Reads the JSON text of the table. A text that is not an array of records
    // gives nullopt and `error` says why; a record without a string key or with
    // a field that is not a string is left out, and `error` names it, so that
    // one bad line does not take every text away.
    static std::optional<LocalizationData> FromJson(std::string_view json, std::string* error = nullptr);
    // The table at `path`; errors are logged and give an empty table.
    static LocalizationData Load(const std::filesystem::path& path);
    // The shipped table (AssetsFolder()/ASSET).
    static std::filesystem::path AssetPath();
};

}  // namespace sw
