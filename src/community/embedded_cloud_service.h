#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/cloud/cloud_service.h"

namespace sw::cloud {

// The community service run inside the game: the same documents, rules and
// counters as a shared server, on an SQLite file in the data folder, for one
// player (a local community: publishing, searching, liking and leaderboards
// all work, with nobody else). No socket is opened: calls go to the service's
// library on a worker thread of this backend, and their answers come back to
// the frame thread like a server's.
class EmbeddedCloudService : public CloudService {
public:
    static constexpr const char* DATABASE_FILE_NAME = "community.db";

    // Opens (and migrates) the database; builtInCatalogue is the shipped
    // catalogue file that shorter solutions of built-in puzzles are checked
    // against. Throws std::runtime_error with the reason when the database
    // cannot be opened.
    static std::shared_ptr<EmbeddedCloudService> Open(const std::filesystem::path& databaseFile,
                                                      const std::filesystem::path& builtInCatalogue);
    ~EmbeddedCloudService() override;

    void SignIn(const DeviceKey& key, std::function<void(SignInResult)> onDone) override;
    void SignOut() override;
    void Get(const std::string& path, ResultCallback onDone) override;
    void Set(const std::string& path, const Fields& fields, ResultCallback onDone) override;
    void Update(const std::string& path, const Fields& fields, ResultCallback onDone) override;
    void Delete(const std::string& path, ResultCallback onDone) override;
    void Batch(const nlohmann::json& request, ResultCallback onDone) override;
    void Query(const nlohmann::json& query, ResultCallback onDone) override;
    int Listen(const std::string& path, ResultCallback onSnapshot) override;
    void StopListening(int listenerId) override;
    std::string Description() const override;

    struct Core;

private:
    explicit EmbeddedCloudService(std::shared_ptr<Core> core) : _core(std::move(core)) {}
    std::shared_ptr<Core> _core;
};

}  // namespace sw::cloud
