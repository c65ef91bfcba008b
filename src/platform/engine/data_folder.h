#pragma once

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

// The whole file, or nothing when it does not exist or cannot be read.
std::optional<std::string> ReadFile(const std::filesystem::path& path);
// Writes a temporary file next to the target, flushes it to disk and renames it
// over the target, so the target holds either the old or the new bytes. Throws
// std::runtime_error naming the file and the cause on failure; the old file is
// then untouched and no temporary file is left behind.
void WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes);

}  // namespace sw::engine::files
