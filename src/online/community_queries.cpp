/*
 * Builds the JSON queries for puzzles, themes and leaderboards as plain data; sending them is left
 * to the caller. Both search builders start with a collection and a limit, then let
 * ApplyTextSearch finish the query if text was typed, and otherwise add their own order and, for
 * puzzles, the filter. The creator queries extend the matching newest-first query with one
 * condition. No state is kept between calls.
 */
#include "online/community_queries.h"

#include "online/firestore_data.h"

namespace sw::CommunityQueries {

namespace {

using json = nlohmann::json;

json Where(const std::string& field, const std::string& op, json value) {
    return json{{"field", field}, {"op", op}, {"value", std::move(value)}};
}

json OrderBy(const std::string& field, bool descending) {
    return json{{"field", field}, {"direction", descending ? "desc" : "asc"}};
}

// A name or an id typed into the search field decides the query on its own:
// no filter or order is added to it. False when nothing was typed.
bool ApplyTextSearch(const std::string& text, IdOrUsername idOrUsername, QueryResult& result) {
    if (text.empty())
        return false;
    if (idOrUsername == IdOrUsername::Username) {
        result.byCreator = true;
        result.query["where"] = json::array({Where("creatorName", "==", text)});
    } else {
        // The "#" is put back here because the player types the id without it: "ab12" is looked up
        // as "#ab12".
        result.query["where"] = json::array({Where("shortGuid", "==", "#" + text)});
    }
    return true;
}

}  // namespace

// The string is matched as one whole element of obstaclesArray, so the order of kinds and the
// separators matter. Include, DoesntCare, Exclude gives the first code, ".", "!" and the third
// code.
std::string ObstacleFilterString(const std::array<Filter, 5>& filters) {
    std::string text;
    for (size_t i = 0; i < filters.size(); ++i) {
        if (filters[i] == Filter::DoesntCare)
            continue;
        if (!text.empty())
            text += ".";
        if (filters[i] == Filter::Exclude)
            text += "!";
        text += FirestoreData::SEARCHABLE_KINDS[i].code;
    }
    return text;
}

QueryResult PuzzleSearchQuery(const PuzzleSearch& search) {
    QueryResult result;
    json& query = result.query;
    // Assigning replaces the whole object, so it has to come before ApplyTextSearch adds its
    // condition through the same result.
    query = {{"collection", "CreatedPuzzles"}, {"limit", PUZZLES_PER_QUERY}};
    if (ApplyTextSearch(search.text, search.idOrUsername, result))
        return result;
    const std::string filter = ObstacleFilterString(search.filters);
    if (!filter.empty())
        query["where"] = json::array({Where("obstaclesArray", "array-contains", filter)});
    // Not const, because Difficulty turns it round: Descending there means the hardest first,
    // which is "asc" on solvedRatio.
    bool descending = search.direction == OrderDirection::Descending;
    switch (search.order) {
        case PuzzleOrder::Date:
            query["orderBy"] = OrderBy("creationTime", descending);
            break;
        case PuzzleOrder::Popularity:
            query["orderBy"] = OrderBy("score", descending);
            break;
        case PuzzleOrder::Difficulty:
            // The hardest puzzles are the ones the fewest players solve.
            descending = !descending;
            query["orderBy"] = OrderBy("solvedRatio", descending);
            break;
        case PuzzleOrder::Size:
            query["orderBy"] = OrderBy("size", descending);
            break;
    }
    // A text search has already returned, so it leaves this false even with the default order.
    result.isDefaultList =
        search.order == PuzzleOrder::Date && search.direction == OrderDirection::Descending && filter.empty();
    return result;
}

QueryResult ThemeSearchQuery(const ThemeSearch& search) {
    QueryResult result;
    json& query = result.query;
    query = {{"collection", "CreatedThemes"}, {"limit", THEMES_PER_QUERY}};
    if (ApplyTextSearch(search.text, search.idOrUsername, result))
        return result;
    const bool descending = search.direction == OrderDirection::Descending;
    query["orderBy"] = OrderBy(search.order == ThemeOrder::Popularity ? "score" : "creationTime", descending);
    result.isDefaultList = search.order == ThemeOrder::Date && descending;
    return result;
}

json LatestPuzzlesQuery() {
    return {{"collection", "CreatedPuzzles"},
            {"orderBy", OrderBy("creationTime", true)},
            {"limit", PUZZLES_PER_QUERY}};
}

json CreatorPuzzlesQuery(const std::string& creatorId) {
    json query = LatestPuzzlesQuery();
    query["where"] = json::array({Where("creatorId", "==", creatorId)});
    return query;
}

json LatestThemesQuery() {
    return {{"collection", "CreatedThemes"},
            {"orderBy", OrderBy("creationTime", true)},
            {"limit", THEMES_PER_QUERY}};
}

json CreatorThemesQuery(const std::string& creatorId) {
    json query = LatestThemesQuery();
    query["where"] = json::array({Where("creatorId", "==", creatorId)});
    return query;
}

json LeaderboardQuery(const std::string& counterField) {
    // With a page of 5 the limit is 6; the caller must not show the sixth player as part of the
    // page.
    return {{"collection", "Players"},
            {"where", json::array({Where(counterField, ">", 0)})},
            {"orderBy", OrderBy(counterField, true)},
            {"limit", PLAYERS_BY_PAGE + 1}};
}

// Works on its own copy, so the caller keeps the first-page query; a cursor already in the copy is
// replaced.
json StartAfter(json query, const std::string& documentPath) {
    query["startAfter"] = documentPath;
    return query;
}

}  // namespace sw::CommunityQueries
