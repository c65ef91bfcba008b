#pragma once

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "platform/engine/data_folder.h"

namespace sw::bench {

// A fresh data folder for one benchmark, made the game's data folder while
// it lives and removed with everything in it afterwards.
class TempDataFolder {
public:
    TempDataFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "slidewise-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("mkdtemp failed");
        m_path = pattern;
        engine::files::SetDataFolder(m_path);
    }
    ~TempDataFolder() {
        engine::files::SetDataFolder({});
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    TempDataFolder(const TempDataFolder&) = delete;
    TempDataFolder& operator=(const TempDataFolder&) = delete;

    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

}  // namespace sw::bench
