#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace sw::engine::files {

inline constexpr const char* DATA_DIR_ENV = "SLIDEWISE_DATA_DIR";
inline constexpr const char* ASSETS_DIR_ENV = "SLIDEWISE_ASSETS_DIR";

// The folder of the data the game ships with (the catalogue, the text and
// sound tables): $SLIDEWISE_ASSETS_DIR, else ./assets.
std::filesystem::path AssetsFolder();

// The app's persistent data folder, created on demand. In order: the folder
// given to SetDataFolder; $SLIDEWISE_DATA_DIR; $XDG_DATA_HOME/slidewise;
// $HOME/.local/share/slidewise; ./slidewise-data as a last resort.
std::filesystem::path DataFolder();
// An empty path goes back to the environment's choice.
void SetDataFolder(const std::filesystem::path& path);

// The biggest file the game reads: a compact string of the largest text any
// reader accepts (16 MiB, compressed as badly as bzip2 ever does, in Base64)
// stays below it.
inline constexpr std::size_t MAX_READ_BYTES = 24u * 1024u * 1024u;

// The whole file, or nothing when it does not exist or cannot be read; `why`
// (when given) then says which. Only a regular file is read: a FIFO, a device
// or a folder is refused without blocking, and so is a symbolic link whose
// target lies outside the folder that holds the link. A file of more than
// maxBytes is refused before anything is read. A write of the file still
// waiting on a BackgroundFileWriter is finished first.
std::optional<std::string> ReadFile(const std::filesystem::path& path, std::size_t maxBytes = MAX_READ_BYTES,
                                    std::string* why = nullptr);

// Renames a file that cannot be read out of the way, to
// "<name><infix><UTC time>" ("settings.json.corrupt-20260118T014716Z"), with
// "-1", "-2"... when that name is taken, so an earlier copy is never
// replaced. Returns the new path, or nothing (with `why`) when the rename
// failed and the file is still in place.
std::optional<std::filesystem::path> SetAside(const std::filesystem::path& path, std::string_view infix,
                                              std::string* why = nullptr);
// Writes a temporary file next to the target, flushes it to disk and renames it
// over the target, so the target holds either the old or the new bytes. Throws
// std::runtime_error naming the file and the cause on failure; the old file is
// then untouched and no temporary file is left behind.
void WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes);

}  // namespace sw::engine::files
