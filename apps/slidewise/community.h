#pragma once

#include <optional>
#include <string>

namespace sw::app {

// Settings key of the shared community server's address ("http://host:port");
// empty or absent: the community runs inside the game.
inline constexpr const char* COMMUNITY_SERVER_KEY = "COMMUNITY_SERVER_URL_KEY";

// Chooses the community service of this run, before the start scene: the
// server given (--server), else the server of the settings, else the service
// run inside the game on the data folder's "community.db". A bad address
// given on the command line throws (the game does not start); one from the
// settings, or an embedded database that cannot be opened, is logged and the
// game plays offline.
void ConnectCommunity(const std::optional<std::string>& serverFlag);

}  // namespace sw::app
