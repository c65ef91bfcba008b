/*
 * Installs at most one cloud service per call. The sources are tried in order and the first one
 * configured settles the matter, even when connecting to it fails, so a bad server address is
 * never replaced by the embedded service. When Connect or Open throws, SetCloudService is not
 * reached.
 */
#include "community.h"

#include <exception>
#include <stdexcept>

#include "community/embedded_cloud_service.h"
#include "data/game_manager.h"
#include "platform/cloud/http_cloud_service.h"
#include "platform/engine/data_folder.h"
#include "platform/engine/log.h"
#include "platform/engine/settings_store.h"

namespace sw::app {

void ConnectCommunity(const std::optional<std::string>& serverFlag) {
    if (serverFlag) {
        // Not caught here: the exception travels up to main, which prints it and returns 1.
        cloud::SetCloudService(cloud::HttpCloudService::Connect(*serverFlag));
        return;
    }
    const std::string stored = engine::Settings().GetString(COMMUNITY_SERVER_KEY, "");
    if (!stored.empty()) {
        try {
            cloud::SetCloudService(cloud::HttpCloudService::Connect(stored));
        } catch (const std::invalid_argument& e) {
            engine::LogError(std::string("Community server setting ") + COMMUNITY_SERVER_KEY + ": " +
                             e.what() + "; playing offline");
        }
        return;
    }
    try {
        // Uses the data folder and the assets path, which main settles before this call.
        cloud::SetCloudService(cloud::EmbeddedCloudService::Open(
            engine::files::DataFolder() / cloud::EmbeddedCloudService::DATABASE_FILE_NAME,
            GameManager::CatalogueAssetPath()));
    } catch (const std::exception& e) {
        engine::LogError(std::string("Local community not started: ") + e.what() + "; playing offline");
    }
}

}  // namespace sw::app
