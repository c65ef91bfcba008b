#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace sw::engine {

// Key-value preferences of integers, floats and strings. A key holds one type at
// a time; reading it as another type gives the default.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    virtual int GetInt(const std::string& key, int def = 0) const = 0;
    virtual void SetInt(const std::string& key, int value) = 0;
    virtual float GetFloat(const std::string& key, float def = 0) const = 0;
    virtual void SetFloat(const std::string& key, float value) = 0;
    virtual std::string GetString(const std::string& key, std::string def = "") const = 0;
    virtual void SetString(const std::string& key, std::string value) = 0;
    virtual bool HasKey(const std::string& key) const = 0;
    virtual void DeleteKey(const std::string& key) = 0;
    virtual void DeleteAll() = 0;
    virtual void Save() = 0;
};

class MemorySettingsStore : public SettingsStore {
public:
    using Value = std::variant<int, float, std::string>;

    int GetInt(const std::string& key, int def = 0) const override;
    void SetInt(const std::string& key, int value) override;
    float GetFloat(const std::string& key, float def = 0) const override;
    void SetFloat(const std::string& key, float value) override;
    std::string GetString(const std::string& key, std::string def = "") const override;
    void SetString(const std::string& key, std::string value) override;
    bool HasKey(const std::string& key) const override;
    void DeleteKey(const std::string& key) override;
    void DeleteAll() override;
    void Save() override {}

protected:
    std::map<std::string, Value, std::less<>> m_values;
};

// Kept in memory, saved as a JSON object to a file (atomically) by Save and on
// destruction. An unreadable file is logged, renamed aside to
// "<file>.corrupt-<UTC time>" so that nothing is lost, and the store starts
// empty.
class FileSettingsStore : public MemorySettingsStore {
public:
    static constexpr const char* FILE_NAME = "settings.json";
    // An unreadable settings file is renamed to "settings.json.corrupt-<UTC time>".
    static constexpr const char* CORRUPT_INFIX = ".corrupt-";
    // Settings are a few dozen short keys; a file far bigger than that is
    // not ours.
    static constexpr std::size_t MAX_FILE_BYTES = 1024 * 1024;

    // The default file: "settings.json" in the data folder.
    FileSettingsStore();
    explicit FileSettingsStore(std::filesystem::path path);
    ~FileSettingsStore() override;

    // Throws std::runtime_error when the file cannot be written.
    void Save() override;
    // The values of a settings file's text. Throws std::runtime_error saying
    // why for anything but a JSON object of integers, floats and strings.
    static std::map<std::string, Value, std::less<>> ParseText(std::string_view text);
    const std::filesystem::path& Path() const { return m_path; }

private:
    void Load();
    void SetAsideUnreadable(const std::string& why);
    std::filesystem::path m_path;
};

// The current runtime's store.
SettingsStore& Settings();

}  // namespace sw::engine
