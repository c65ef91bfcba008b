/*
 * Turns one record into file text and back, compressed if asked, and guards the file against being
 * lost to a bad read. With a writer, Save takes the JSON on the calling thread and leaves
 * compression and disk to a job, which hands the bytes back through a shared PendingContent;
 * without one, everything happens inside the call. Load reads and parses, and on failure
 * RecoverFromBrokenFile raises _brokenFileInPlace, which makes every save move the bad file away
 * before writing. Cloud text is parsed before it touches the disk, then goes through SaveToFile
 * and Load like local data.
 */
#include "data/player_data_save_load.h"

#include <chrono>
#include <ctime>
#include <exception>
#include <system_error>

#include "data/data_records.h"
#include "data/player_data_manager.h"
#include "platform/engine/background_file_writer.h"
#include "platform/engine/data_folder.h"
#include "platform/engine/log.h"
#include "puzzle/string_zipper.h"

namespace sw {

namespace fs = std::filesystem;

namespace {

bool PathExists(const fs::path& path) {
    // Does not follow links, so a dangling link counts as present and Load treats it as a broken
    // file, not a missing one. The error code keeps the check from throwing.
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

}  // namespace

template <class T>
PlayerDataSaveLoad<T>::PlayerDataSaveLoad(std::string dataName, bool zipData,
                                          std::shared_ptr<engine::files::BackgroundFileWriter> writer)
    : _dataName(std::move(dataName)), _zipData(zipData), _writer(std::move(writer)) {
    // For "PlayerInfo" the file name is "PlayerData_PlayerInfo". The path must be set before Load,
    // which does nothing on an empty one.
    _path = engine::files::DataFolder() / (FILE_PREFIX + _dataName);
    Load();
}

template <class T>
std::string PlayerDataSaveLoad<T>::Serialize() const {
    std::string text = ToJson(_data);
    return _zipData ? StringZipper::ZipString(text) : text;
}

template <class T>
T PlayerDataSaveLoad<T>::Parse(const std::string& fileText) const {
    // Fills a fresh record, so a throw halfway leaves _data untouched; OverrideFromFirestore
    // relies on this for its trial parse.
    T record{};
    if (_zipData) {
        FromJson(StringZipper::UnzipString(fileText), record);
    } else {
        FromJson(fileText, record);
    }
    return record;
}

template <class T>
const std::string& PlayerDataSaveLoad<T>::FileContent() const {
    if (_pendingContent) {
        // The wait comes before the lock: the job fills text only once it has run, and an earlier
        // look could find nothing.
        engine::files::WaitForPendingWrite(_path);
        std::lock_guard lock(_pendingContent->mutex);
        // Nothing there when the text could not be compressed: the last good one stays.
        if (_pendingContent->text)
            _fileContent = std::move(*_pendingContent->text);
        _pendingContent.reset();
    }
    return _fileContent;
}

template <class T>
bool PlayerDataSaveLoad<T>::SaveInBackground(bool incrementVersion) {
    std::string json;
    try {
        // Taken now, so that edits made to the record after this call neither race with the job
        // nor slip into this save.
        json = ToJson(_data);
    } catch (const std::exception& e) {
        engine::LogError("Player data " + _dataName + " could not be serialised: " + e.what());
        return false;
    }
    // Checked before the version is raised, so a refused save is not counted as a change.
    if (_brokenFileInPlace && !SetBrokenFileAside()) {
        engine::LogError("Player data " + _dataName + " not saved: the unreadable file " + _path.string() +
                         " could not be moved aside and is kept as it is");
        return false;
    }
    if (incrementVersion)
        PlayerDataManager::SetDataFilesVersion(PlayerDataManager::DataFilesVersion() + 1);
    auto pending = std::make_shared<PendingContent>();
    // Each save gets its own object. After two quick saves FileContent looks only at the second,
    // and the first job still fills its own, kept alive by the capture.
    _pendingContent = pending;
    // The job captures copies and the shared pending object, not the holder, so the holder may be
    // replaced while the job waits.
    _writer->Write(
        _path,
        [json = std::move(json), zip = _zipData, pending] {
            // Compression runs outside the lock, which covers only the copy into pending. If it
            // throws, text stays unset.
            std::string bytes = zip ? StringZipper::ZipString(json) : json;
            std::lock_guard lock(pending->mutex);
            pending->text = bytes;
            return bytes;
        },
        "Player data " + _dataName + " could not be saved");
    return true;
}

template <class T>
bool PlayerDataSaveLoad<T>::Save(bool incrementVersion) {
    if (_path.empty())
        return false;
    if (_writer)
        return SaveInBackground(incrementVersion);
    // Direct route: a record that cannot be serialised returns here, before the version or
    // FileContent changes.
    std::string text;
    try {
        text = Serialize();
    } catch (const std::exception& e) {
        engine::LogError("Player data " + _dataName + " could not be serialised: " + e.what());
        return false;
    }
    return SaveToFile(text, incrementVersion);
}

template <class T>
bool PlayerDataSaveLoad<T>::SaveToFile(const std::string& dataAsString, bool incrementVersion) {
    if (_path.empty())
        return false;
    if (_brokenFileInPlace && !SetBrokenFileAside()) {
        engine::LogError("Player data " + _dataName + " not saved: the unreadable file " + _path.string() +
                         " could not be moved aside and is kept as it is");
        return false;
    }
    _fileContent = dataAsString;
    // Otherwise FileContent would later replace this text with that of an older background save.
    _pendingContent.reset();
    if (incrementVersion)
        PlayerDataManager::SetDataFilesVersion(PlayerDataManager::DataFilesVersion() + 1);
    if (_writer) {
        // In line behind the saves already handed over, so none of them
        // lands on top of these bytes later.
        _writer->Write(
            _path, [bytes = dataAsString] { return bytes; },
            "Player data " + _dataName + " could not be saved");
        // The writer is shared, so this also waits for saves that other holders have queued.
        _writer->Flush();
        return !_writer->HasFailed(_path);
    }
    try {
        engine::files::WriteFileAtomic(_path, dataAsString);
    } catch (const std::exception& e) {
        engine::LogError("Player data " + _dataName + " could not be saved: " + e.what());
        return false;
    }
    return true;
}

template <class T>
std::size_t PlayerDataSaveLoad<T>::MaxFileBytes() const {
    // A compressed file is a compact string; a plain one is the text itself,
    // which may be no longer than any compact string's text.
    return _zipData ? engine::files::MAX_READ_BYTES : static_cast<std::size_t>(StringZipper::MAX_TEXT_BYTES);
}

template <class T>
std::optional<std::string> PlayerDataSaveLoad<T>::ReadFromFile() const {
    if (_path.empty())
        return std::nullopt;
    // The reason for a failure lands in _readError, which Load passes on to the log.
    return engine::files::ReadFile(_path, MaxFileBytes(), &_readError);
}

template <class T>
void PlayerDataSaveLoad<T>::Load() {
    if (_path.empty())
        return;
    // A save still on its way would land after the read and undo it.
    engine::files::WaitForPendingWrite(_path);
    // The file is about to supply the text, and a leftover pending one would override it in
    // FileContent.
    _pendingContent.reset();
    if (!PathExists(_path)) {
        _data = T{};
        // Creating the empty file is no change by the player: a version of 5 stays 5.
        Save(false);
        return;
    }
    std::optional<std::string> text = ReadFromFile();
    if (!text) {
        RecoverFromBrokenFile(_readError.empty() ? "the file cannot be read" : _readError);
        return;
    }
    try {
        // Parsed while text is still whole; only after success are text and record moved in, so
        // the two match.
        T record = Parse(*text);
        _fileContent = std::move(*text);
        _data = std::move(record);
    } catch (const std::exception& e) {
        RecoverFromBrokenFile(e.what());
    }
}

template <class T>
bool PlayerDataSaveLoad<T>::OverrideFromFirestore(const std::string& fileContentOnFirestore) {
    if (_path.empty() || fileContentOnFirestore.empty())
        return false;
    try {
        (void)Parse(fileContentOnFirestore);
    } catch (const std::exception& e) {
        engine::LogError("Player data " + _dataName +
                         " from the cloud is not readable and was not applied: " + e.what());
        return false;
    }
    // Returns only when the write is done, so Load below reads the cloud's bytes. The version is
    // not raised, as this is not a local change.
    if (!SaveToFile(fileContentOnFirestore, false))
        return false;
    Load();
    return true;
}

template <class T>
void PlayerDataSaveLoad<T>::RecoverFromBrokenFile(const std::string& why) {
    // Must be set first: SetBrokenFileAside returns true at once, moving nothing, while the flag
    // is off.
    _brokenFileInPlace = true;
    const bool setAside = SetBrokenFileAside();
    if (setAside) {
        engine::LogError("Player data " + _dataName + " is unreadable (" + why + "); it was kept as " +
                         _setAsidePath->string() + " and an empty record is used");
    } else {
        engine::LogError(
            "Player data " + _dataName + " is unreadable (" + why +
            ") and could not be moved aside; an empty record is used and the file is left as it is");
    }
    _data = T{};
    if (setAside) {
        Save(false);
    } else {
        // Nothing is written here, because the broken file still holds the path. The flag stays
        // set, and the next save tries the move again.
        _fileContent = Serialize();
    }
}

template <class T>
bool PlayerDataSaveLoad<T>::SetBrokenFileAside() {
    if (!_brokenFileInPlace)
        return true;
    // The broken file has gone in the meantime, so there is nothing left to protect and saving may
    // go on.
    if (!PathExists(_path)) {
        _brokenFileInPlace = false;
        return true;
    }
    std::string why;
    const std::optional<fs::path> target = engine::files::SetAside(_path, CORRUPT_INFIX, &why);
    if (!target) {
        engine::LogError("Player data " + _dataName + ": " + why);
        return false;
    }
    // Cleared only after a successful move; a failed one returned above with the flag still set.
    _brokenFileInPlace = false;
    _setAsidePath = *target;
    return true;
}

// The member bodies live in this source file, so a new record type needs its own line here or its
// users will not link.
template class PlayerDataSaveLoad<PlayerInfoData>;
template class PlayerDataSaveLoad<PlayedPuzzlesDataDictionary>;
template class PlayerDataSaveLoad<PuzzlesCollection>;
template class PlayerDataSaveLoad<ThemesCollection>;
template class PlayerDataSaveLoad<Guids>;

}  // namespace sw
