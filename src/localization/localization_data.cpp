/*
 * Reads the table of texts from JSON and checks it record by record. Load finds and reads the
 * file, FromJson turns its text into entries, and each failure on the way ends in a log line and
 * an empty or shortened table, so callers need no error handling of their own.
 */
#include "localization/localization_data.h"

#include <nlohmann/json.hpp>

#include "platform/engine/data_folder.h"
#include "platform/engine/log.h"

namespace sw {

namespace {

using Entry = LocalizationData::LocalizedTextEntry;

// The record's fields in the order they are written.
constexpr std::pair<const char*, std::string Entry::*> FIELDS[] = {
    {"m_key", &Entry::m_key},         {"m_english", &Entry::m_english},
    {"m_french", &Entry::m_french},   {"m_japanese", &Entry::m_japanese},
    {"m_spanish", &Entry::m_spanish}, {"m_portuguese", &Entry::m_portuguese},
};

}  // namespace

std::optional<LocalizationData> LocalizationData::FromJson(std::string_view json, std::string* error) {
    // The false turns exceptions off: bad JSON comes back as a discarded value.
    const nlohmann::json document = nlohmann::json::parse(json, nullptr, false);
    if (document.is_discarded() || !document.is_array()) {
        if (error != nullptr)
            *error = document.is_discarded() ? "not JSON" : "not an array of records";
        return std::nullopt;
    }
    LocalizationData data;
    std::string problems;
    for (std::size_t i = 0; i < document.size(); ++i) {
        const nlohmann::json& record = document[i];
        Entry entry;
        bool ok = record.is_object();
        for (const auto& [name, field] : FIELDS) {
            if (!ok)
                break;
            const auto it = record.find(name);
            if (it == record.end()) {
                // Only the key is required: a missing text shows as empty.
                ok = std::string_view(name) != "m_key";
                continue;
            }
            if (!it->is_string()) {
                ok = false;
                break;
            }
            entry.*field = it->get<std::string>();
        }
        // An empty key is refused like a missing one, while a record with only a key passes with
        // empty texts.
        if (!ok || entry.m_key.empty()) {
            problems += (problems.empty() ? "" : "; ") + std::string("record ") + std::to_string(i) +
                        " is not a record of strings with a key";
            continue;
        }
        data.m_entries.push_back(std::move(entry));
    }
    // Overwritten on success too, so an empty error means that no record was left out. Records are
    // counted from 0 in it.
    if (error != nullptr)
        *error = problems;
    return data;
}

LocalizationData LocalizationData::Load(const std::filesystem::path& path) {
    std::error_code ec;
    // The overload with an error code does not throw; a path that cannot be examined counts as
    // missing.
    if (!std::filesystem::exists(path, ec)) {
        // Tools and tests run without the game's assets.
        engine::LogWarning("Localization: no table at " + path.string() + "; every text shows as not found");
        return {};
    }
    const std::optional<std::string> text = engine::files::ReadFile(path);
    if (!text) {
        engine::LogError("Localization: " + path.string() + " cannot be read; every text shows as not found");
        return {};
    }
    std::string error;
    std::optional<LocalizationData> data = FromJson(*text, &error);
    if (!data) {
        engine::LogError("Localization: " + path.string() + " is " + error +
                         "; every text shows as not found");
        return {};
    }
    // Some records were left out, but the rest of the table is still used.
    if (!error.empty())
        engine::LogError("Localization: " + path.string() + ": " + error);
    return std::move(*data);
}

std::filesystem::path LocalizationData::AssetPath() {
    return engine::files::AssetsFolder() / ASSET;
}

}  // namespace sw
