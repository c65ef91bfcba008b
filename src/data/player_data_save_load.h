#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace sw {

// The holder of one player data file, "PlayerData_<dataName>" in the data
// folder: its record, the text last written or read (the cloud upload sends
// exactly that text), and whether the text is compressed.
//
// Files are never left half written: every write goes through the engine's
// atomic write. A file that exists but cannot be read, decompressed or parsed
// is renamed aside ("PlayerData_<dataName>.corrupt-<UTC time>", never over an
// existing file), an error is logged and the holder starts from an empty
// record, which is written at once; the player's old bytes stay on disk for
// whoever wants to rescue them.
//
// Instantiated for the five record types of data_records.h.
template <class T>
class PlayerDataSaveLoad {
public:
    static constexpr const char* FILE_PREFIX = "PlayerData_";
    static constexpr const char* CORRUPT_INFIX = ".corrupt-";

    // A holder that is not bound to a file yet (Save and Load do nothing).
    PlayerDataSaveLoad() = default;

    // Opens the file and reads it, or creates it with an empty record (without
    // counting a version change) when it does not exist.
    PlayerDataSaveLoad(std::string dataName, bool zipData);

    T& GetData() { return _data; }
    const T& GetData() const { return _data; }

    // Serialises, compresses, keeps the text as FileContent and writes it; with
    // incrementVersion the data files version rises by one first. Returns false
    // (logged) when the file could not be written: the old file is then intact.
    bool Save(bool incrementVersion);

    // Reads the file into a new record that replaces the current one. A missing
    // file gives an empty record (written at once); a broken one is set aside.
    void Load();

    // The raw write used by Save: FileContent = text, version, then the file.
    bool SaveToFile(const std::string& dataAsString, bool incrementVersion);
    // The whole file, or nothing when it does not exist or cannot be read.
    std::optional<std::string> ReadFromFile() const;

    // Replaces the file with a text received from the cloud and reads it. An
    // empty text does nothing. A text that is not a readable record is refused
    // (logged, false) and the local file stays as it is: a broken upload from
    // another device must not destroy this one's data.
    bool OverrideFromFirestore(const std::string& fileContentOnFirestore);

    const std::string& FileContent() const { return _fileContent; }
    void SetFileContent(std::string fileContent) { _fileContent = std::move(fileContent); }

    const std::string& DataName() const { return _dataName; }
    const std::filesystem::path& Path() const { return _path; }
    bool ZipData() const { return _zipData; }

    // Where the last broken file went, if this holder set one aside.
    const std::optional<std::filesystem::path>& SetAsidePath() const { return _setAsidePath; }

private:
    std::size_t MaxFileBytes() const;
    std::string Serialize() const;
    // Decompresses (when on) and parses; throws on anything unreadable.
    T Parse(const std::string& fileText) const;
    void RecoverFromBrokenFile(const std::string& why);
    bool SetBrokenFileAside();

    std::string _dataName;
    std::filesystem::path _path;
    bool _zipData = true;
    std::string _fileContent;
    T _data{};
    // A broken file that could not be moved aside: it must not be written over.
    bool _brokenFileInPlace = false;
    std::optional<std::filesystem::path> _setAsidePath;
    // Why the last ReadFromFile found nothing.
    mutable std::string _readError;
};

}  // namespace sw
