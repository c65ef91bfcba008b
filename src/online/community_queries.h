#pragma once

#include <array>
#include <nlohmann/json.hpp>
#include <string>

// The queries the community screens run, in the service's JSON form
// ({"collection", "where", "orderBy", "limit", "startAfter"}): built from
// what the player chose, so that screens and tests build them alike.
namespace sw::CommunityQueries {

inline constexpr int PUZZLES_PER_QUERY = 7;
inline constexpr int THEMES_PER_QUERY = 6;
// A leaderboard page shows five players; the sixth says whether a next page
// exists and opens it.
inline constexpr int PLAYERS_BY_PAGE = 5;

enum class OrderDirection { Descending = 0, Ascending = 1 };
// Same values as the obstacle filter buttons.
enum class Filter { DoesntCare = 0, Exclude = 1, Include = 2 };
enum class PuzzleOrder { Date = 0, Popularity = 1, Difficulty = 2, Size = 3 };
enum class ThemeOrder { Date = 0, Popularity = 1 };
// What the search text is: a short id (without its "#") or a creator's name.
enum class IdOrUsername { Id = 0, Username = 1 };

struct PuzzleSearch {
    IdOrUsername idOrUsername = IdOrUsername::Id;
    std::string text;
    // Blockers, conveyor belts, teleporters, switches, colorers.
    std::array<Filter, 5> filters{};
    PuzzleOrder order = PuzzleOrder::Date;
    OrderDirection direction = OrderDirection::Descending;
};

struct QueryResult {
    nlohmann::json query;
    // Set for a search by creator name: the list's title key and its variable.
    bool byCreator = false;
    // The plain newest-first list.
    bool isDefaultList = false;
};

// The obstacle filter string ("b.!t"): every kind that is not DoesntCare, in
// kind order, "!" before an excluded one. "" when every kind is ignored.
std::string ObstacleFilterString(const std::array<Filter, 5>& filters);

// A typed id or name wins over the filters and the order (no order is added
// to an equality search).
QueryResult PuzzleSearchQuery(const PuzzleSearch& search);

struct ThemeSearch {
    IdOrUsername idOrUsername = IdOrUsername::Id;
    std::string text;
    ThemeOrder order = ThemeOrder::Date;
    OrderDirection direction = OrderDirection::Descending;
};
QueryResult ThemeSearchQuery(const ThemeSearch& search);

// Newest published items, and one creator's (by user id), newest first.
nlohmann::json LatestPuzzlesQuery();
nlohmann::json CreatorPuzzlesQuery(const std::string& creatorId);
nlohmann::json LatestThemesQuery();
nlohmann::json CreatorThemesQuery(const std::string& creatorId);

// Players with the counter above 0, highest first, one more than a page.
nlohmann::json LeaderboardQuery(const std::string& counterField);

// The same query continued after a document ("CreatedPuzzles/guid").
nlohmann::json StartAfter(nlohmann::json query, const std::string& documentPath);

}  // namespace sw::CommunityQueries
