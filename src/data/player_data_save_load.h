#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace sw {

namespace engine::files {
class BackgroundFileWriter;
}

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
// A holder given a BackgroundFileWriter saves without stopping the frame: the
// record's text is taken at once and compressed and written on the writer's
// thread, so the file ends up with exactly the bytes a direct save writes.
// FileContent then waits for those bytes, and Load for the write.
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
    // Saves through writer when one is given, else on the calling thread.
    PlayerDataSaveLoad(std::string dataName, bool zipData,
                       std::shared_ptr<engine::files::BackgroundFileWriter> writer = nullptr);

    T& GetData() { return _data; }
    const T& GetData() const { return _data; }

    // Serialises, compresses, keeps the text as FileContent and writes it; with
    // incrementVersion the data files version rises by one first. Returns false
    // (logged) when the file could not be written: the old file is then intact.
    // Through a writer, true means the save is on its way: a write that fails
    // there is logged and tried again at the next save, the old file intact.
    bool Save(bool incrementVersion);

    // Reads the file into a new record that replaces the current one. A missing
    // file gives an empty record (written at once); a broken one is set aside.
    void Load();

    // The raw write used by Save: FileContent = text, version, then the file.
    // Waits for the write even with a writer, so false always means the file
    // still holds its old bytes.
    bool SaveToFile(const std::string& dataAsString, bool incrementVersion);
    // The whole file, or nothing when it does not exist or cannot be read.
    std::optional<std::string> ReadFromFile() const;

    // Replaces the file with a text received from the cloud and reads it. An
    // empty text does nothing. A text that is not a readable record is refused
    // (logged, false) and the local file stays as it is: a broken upload from
    // another device must not destroy this one's data.
    bool OverrideFromFirestore(const std::string& fileContentOnFirestore);

    // The text of the last save or read (the bytes of the file once written).
    const std::string& FileContent() const;
    void SetFileContent(std::string fileContent) {
        _fileContent = std::move(fileContent);
        _pendingContent.reset();
    }

    const std::string& DataName() const { return _dataName; }
    const std::filesystem::path& Path() const { return _path; }
    bool ZipData() const { return _zipData; }

    // Where the last broken file went, if this holder set one aside.
    const std::optional<std::filesystem::path>& SetAsidePath() const { return _setAsidePath; }

private:
    std::size_t MaxFileBytes() const;
    std::string Serialize() const;
    bool SaveInBackground(bool incrementVersion);
    // Decompresses (when on) and parses; throws on anything unreadable.
    T Parse(const std::string& fileText) const;
    void RecoverFromBrokenFile(const std::string& why);
    bool SetBrokenFileAside();

    std::string _dataName;
    std::filesystem::path _path;
    bool _zipData = true;
    // Compressed on the writer's thread; FileContent takes it from there.
    struct PendingContent {
        std::mutex mutex;
        std::optional<std::string> text;
    };
    std::shared_ptr<engine::files::BackgroundFileWriter> _writer;
    mutable std::string _fileContent;
    mutable std::shared_ptr<PendingContent> _pendingContent;
    T _data{};
    // A broken file that could not be moved aside: it must not be written over.
    bool _brokenFileInPlace = false;
    std::optional<std::filesystem::path> _setAsidePath;
    // Why the last ReadFromFile found nothing.
    mutable std::string _readError;
};

}  // namespace sw
