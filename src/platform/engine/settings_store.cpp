/*
 * Keeps settings as typed values by key and, for the file store, carries them to and from a JSON
 * object. The file is read once on construction and written by Save, which the destructor also
 * calls, so changes in between live in memory only. The type of a value survives the round trip:
 * whole numbers come back as int, numbers with a decimal point as float. A file that can't be read
 * or parsed is set aside and the store starts empty.
 */
#include "platform/engine/settings_store.h"

#include <cmath>
#include <limits>
#include <stdexcept>
#include <system_error>

#include <nlohmann/json.hpp>

#include "platform/engine/data_folder.h"
#include "platform/engine/json_text.h"
#include "platform/engine/log.h"
#include "platform/engine/runtime.h"

namespace sw::engine {

int MemorySettingsStore::GetInt(const std::string& key, int def) const {
    auto it = m_values.find(key);
    if (it == m_values.end())
        return def;
    // Types are not converted: a key that holds a float or string gives def here, just like a
    // missing key. The other getters follow the same rule.
    const int* v = std::get_if<int>(&it->second);
    return v != nullptr ? *v : def;
}

void MemorySettingsStore::SetInt(const std::string& key, int value) {
    // Replaces whatever the key held, including a value of another type.
    m_values[key] = value;
}

float MemorySettingsStore::GetFloat(const std::string& key, float def) const {
    auto it = m_values.find(key);
    if (it == m_values.end())
        return def;
    const float* v = std::get_if<float>(&it->second);
    return v != nullptr ? *v : def;
}

void MemorySettingsStore::SetFloat(const std::string& key, float value) {
    m_values[key] = value;
}

std::string MemorySettingsStore::GetString(const std::string& key, std::string def) const {
    auto it = m_values.find(key);
    if (it == m_values.end())
        return def;
    const std::string* v = std::get_if<std::string>(&it->second);
    return v != nullptr ? *v : def;
}

void MemorySettingsStore::SetString(const std::string& key, std::string value) {
    m_values[key] = std::move(value);
}

bool MemorySettingsStore::HasKey(const std::string& key) const {
    return m_values.count(key) != 0;
}

void MemorySettingsStore::DeleteKey(const std::string& key) {
    m_values.erase(key);
}

void MemorySettingsStore::DeleteAll() {
    m_values.clear();
}

FileSettingsStore::FileSettingsStore() : FileSettingsStore(files::DataFolder() / FILE_NAME) {}

FileSettingsStore::FileSettingsStore(std::filesystem::path path) : m_path(std::move(path)) {
    Load();
}

FileSettingsStore::~FileSettingsStore() {
    // An exception leaving a destructor would end the program, so a failed save is only logged.
    try {
        Save();
    } catch (const std::exception& e) {
        LogError(std::string("Settings not saved: ") + e.what());
    }
}

// Accepts a flat object of numbers and strings. One bad entry throws and rejects the whole text,
// so a caller never gets half of the settings.
std::map<std::string, FileSettingsStore::Value, std::less<>> FileSettingsStore::ParseText(
    std::string_view text) {
    std::map<std::string, Value, std::less<>> values;
    if (auto refused = CheckJsonText(text))
        throw std::runtime_error(*refused);
    const nlohmann::json json = nlohmann::json::parse(text);
    if (!json.is_object())
        throw std::runtime_error("not a JSON object");
    for (const auto& [key, value] : json.items()) {
        // This test must come first, because the JSON library counts unsigned numbers as integers
        // too. It parses 5 as unsigned and -5 as signed; 3000000000 is above INT32_MAX
        // (2147483647) and throws here.
        if (value.is_number_unsigned()) {
            // Read as unsigned: a value above the signed 64-bit range
            // would wrap into a small one through a signed read.
            const auto n = value.get<unsigned long long>();
            if (n > static_cast<unsigned long long>(INT32_MAX))
                throw std::runtime_error("integer out of range for " + key);
            values[key] = static_cast<int>(n);
        } else if (value.is_number_integer()) {
            const auto n = value.get<long long>();
            if (n < INT32_MIN || n > INT32_MAX)
                throw std::runtime_error("integer out of range for " + key);
            values[key] = static_cast<int>(n);
        } else if (value.is_number_float()) {
            const double d = value.get<double>();
            // Written as a negated <= so that NaN would be refused too. A value such as 1e39 is
            // beyond the float range (about 3.4e38), and converting it would be undefined
            // behaviour.
            if (!(std::fabs(d) <= static_cast<double>(std::numeric_limits<float>::max())))
                throw std::runtime_error("number out of range for " + key);
            values[key] = static_cast<float>(d);
        } else if (value.is_string()) {
            values[key] = value.get<std::string>();
        } else {
            throw std::runtime_error("unsupported value for " + key);
        }
    }
    return values;
}

void FileSettingsStore::Load() {
    std::string why;
    const std::optional<std::string> text = files::ReadFile(m_path, MAX_FILE_BYTES, &why);
    if (!text) {
        std::error_code ec;
        // A file that doesn't exist is no error and leaves the settings empty without a log entry.
        // symlink_status does not follow links, so a link to a missing target still counts as
        // present and is set aside.
        if (!std::filesystem::exists(std::filesystem::symlink_status(m_path, ec)))
            return;
        SetAsideUnreadable(why);
        return;
    }
    try {
        // Assigned only after the whole text has parsed; when ParseText throws, m_values stays as
        // it was.
        m_values = ParseText(*text);
    } catch (const std::exception& e) {
        SetAsideUnreadable(e.what());
        return;
    }
}

void FileSettingsStore::SetAsideUnreadable(const std::string& why) {
    // Kept for inspection under a name of its own (an earlier kept copy is
    // never replaced); the next Save writes a fresh file in its place.
    std::string notMoved;
    // Whether or not the move works, only the log message differs: m_values is left alone and
    // nothing is thrown here.
    if (const auto aside = files::SetAside(m_path, CORRUPT_INFIX, &notMoved)) {
        LogError("Settings file " + m_path.string() + " is unreadable (" + why + "); kept as " +
                 aside->string() + ", starting with empty settings");
    } else {
        LogError("Settings file " + m_path.string() + " is unreadable (" + why + ") and " + notMoved +
                 "; starting with empty settings");
    }
}

void FileSettingsStore::Save() {
    nlohmann::json json = nlohmann::json::object();
    for (const auto& [key, value] : m_values) {
        if (const int* i = std::get_if<int>(&value)) {
            json[key] = *i;
        } else if (const float* f = std::get_if<float>(&value)) {
            // JSON has no infinities or NaN; a float keeps its type through a decimal point.
            json[key] = std::isfinite(*f) ? static_cast<double>(*f) : 0.0;
        } else {
            json[key] = std::get<std::string>(value);
        }
    }
    // The text is complete before the file is touched, so an exception from dump, as for a string
    // that is not valid UTF-8, leaves the old file in place.
    files::WriteFileAtomic(m_path, json.dump(2) + "\n");
}

// Needs a current runtime; Runtime::Current throws std::logic_error without one.
SettingsStore& Settings() {
    return Runtime::Current().Settings();
}

}  // namespace sw::engine
