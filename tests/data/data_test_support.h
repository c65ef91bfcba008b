#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "data/player_data_manager.h"
#include "platform/engine/background_file_writer.h"
#include "platform/engine/data_folder.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/headless/headless_runtime.h"

namespace sw::testing {

// A fresh, empty data folder for one test, removed afterwards.
class TempDataFolder {
public:
    TempDataFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "slidewise-data-XXXXXX").string();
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
    std::filesystem::path File(const std::string& name) const { return m_path / name; }

    // Names of everything in the folder, once the saves on their way are written.
    std::set<std::string> Names() const {
        engine::files::WaitForPendingWrites();
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_path))
            names.insert(entry.path().filename().string());
        return names;
    }

private:
    std::filesystem::path m_path;
};

// A headless runtime, a temporary data folder and the long-lived data
// component, which can be restarted from what is on disk.
class PlayerDataTest : public ::testing::Test {
protected:
    PlayerDataTest() : m_runtime(std::make_unique<engine::headless::HeadlessRuntime>()) {}

    PlayerDataManager& Start() {
        Stop();
        m_object = m_runtime->GetWorld().CreateGameObject("PlayerData");
        m_manager = m_object->AddComponent<PlayerDataManager>();
        return *m_manager;
    }

    void Stop() {
        if (m_object != nullptr)
            m_runtime->GetWorld().DestroyImmediate(m_object);
        m_object = nullptr;
        m_manager = nullptr;
    }

    TempDataFolder m_folder;
    std::unique_ptr<engine::headless::HeadlessRuntime> m_runtime;
    engine::GameObject* m_object = nullptr;
    PlayerDataManager* m_manager = nullptr;
};

}  // namespace sw::testing
