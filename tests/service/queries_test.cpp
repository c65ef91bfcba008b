// Queries: filters, one order, limits and start-after pages, the same on both engines.
#include "online/firestore_data.h"
#include "service/service_fixture.h"

namespace sw::service::testing {
namespace {

using json = nlohmann::json;

// base is a copy, so newest can be reused by several cases. update replaces whole top-level values
// and does not merge inside them.
json Merge(json base, const json& more) {
    base.update(more);
    return base;
}

class QueriesTest : public ServiceTest {
protected:
    // Stored directly: the query paths are what is tested here, not the rules.
    void Put(const std::string& path, json fields) {
        auto tx = GetStorage().Begin(true);
        tx->Put(path, ParseDocPath(path).collection, fields, false, _now, _now);
        tx->Commit();
    }
    // Runs the query as the user u and keeps the paths in the order received, so a comparison
    // checks both the selection and the order.
    std::vector<std::string> Paths(const json& query) {
        std::vector<std::string> paths;
        const json answer = Docs().Query("u", query);
        for (const auto& d : answer["documents"]) paths.push_back(d["path"]);
        return paths;
    }
};

TEST_P(QueriesTest, FiltersOrdersAndPages) {
    // Five puzzles: creation time i, score 10 - 2i (ties at i = 3, 4 by design below).
    const int scores[] = {5, 9, 7, 7, 1};
    // p4: blockers and colorers.
    const int32_t obstacles[] = {1, 4, 1, 0, 65};
    for (int i = 0; i < 5; ++i)
        Put("CreatedPuzzles/p" + std::to_string(i),
            {{"creationTime", 1000 + i},
             {"score", scores[i]},
             {"creatorId", i % 2 == 0 ? "even" : "odd"},
             {"solvedRatio", 0.1 * i},
             {"obstaclesArray", FirestoreData::ObstaclesArray(obstacles[i])}});
    // With a score of 100 and a later time this would come first in the puzzle queries if
    // collections were mixed.
    Put("CreatedThemes/t0", {{"creationTime", 5000}, {"score", 100}});

    struct Case {
        const char* name;
        json query;
        std::vector<std::string> expected;
    };
    const json newest{{"collection", "CreatedPuzzles"},
                      {"orderBy", {{"field", "creationTime"}, {"direction", "desc"}}}};
    // Ties follow the direction of the order: with scores falling, p3 comes before p2. A page
    // after p3 therefore goes on with p2 (7) and p0 (5), neither repeating nor skipping the tied
    // puzzle. With no order given, as in the case named greater, the paths rise: p1, p2, p3. An
    // orderBy without a direction also rises, 0.0 before 0.1. The page after p2 asks for 3 and
    // gets the 2 that are left.
    const Case cases[] = {
        {"newest",
         Merge(newest, {{"limit", 3}}),
         {"CreatedPuzzles/p4", "CreatedPuzzles/p3", "CreatedPuzzles/p2"}},
        {"next page",
         Merge(newest, {{"limit", 3}, {"startAfter", "CreatedPuzzles/p2"}}),
         {"CreatedPuzzles/p1", "CreatedPuzzles/p0"}},
        {"one creator",
         Merge(newest, {{"where", {{{"field", "creatorId"}, {"op", "=="}, {"value", "odd"}}}}}),
         {"CreatedPuzzles/p3", "CreatedPuzzles/p1"}},
        {"score ties by path",
         {{"collection", "CreatedPuzzles"},
          {"orderBy", {{"field", "score"}, {"direction", "desc"}}},
          {"limit", 3}},
         {"CreatedPuzzles/p1", "CreatedPuzzles/p3", "CreatedPuzzles/p2"}},
        {"page inside a tie",
         {{"collection", "CreatedPuzzles"},
          {"orderBy", {{"field", "score"}, {"direction", "desc"}}},
          {"startAfter", "CreatedPuzzles/p3"},
          {"limit", 2}},
         {"CreatedPuzzles/p2", "CreatedPuzzles/p0"}},
        {"greater",
         {{"collection", "CreatedPuzzles"}, {"where", {{{"field", "score"}, {"op", ">"}, {"value", 6}}}}},
         {"CreatedPuzzles/p1", "CreatedPuzzles/p2", "CreatedPuzzles/p3"}},
        {"float order",
         {{"collection", "CreatedPuzzles"}, {"orderBy", {{"field", "solvedRatio"}}}, {"limit", 2}},
         {"CreatedPuzzles/p0", "CreatedPuzzles/p1"}},
        {"blockers only",
         Merge(newest,
               {{"where", {{{"field", "obstaclesArray"}, {"op", "array-contains"}, {"value", "b.!cb"}}}}}),
         {"CreatedPuzzles/p4", "CreatedPuzzles/p2", "CreatedPuzzles/p0"}},
        {"blockers and colorers",
         {{"collection", "CreatedPuzzles"},
          {"where", {{{"field", "obstaclesArray"}, {"op", "array-contains"}, {"value", "b.co"}}}}},
         {"CreatedPuzzles/p4"}},
        {"other collection", {{"collection", "CreatedThemes"}}, {"CreatedThemes/t0"}},
    };
    for (const auto& c : cases) EXPECT_EQ(Paths(c.query), c.expected) << c.name << " " << c.query.dump();
}

TEST_P(QueriesTest, BadQueriesAreRefusedWithTheirReason) {
    // In turn: an unknown collection, a field that cannot be ordered by, an operator that is not
    // offered, text compared with a number field, a limit of 0, a page start that does not exist,
    // and SQL in a field name. SQL text gets no treatment of its own here: it ends in the same
    // code as a wrong type or an unknown field.
    const json bad[] = {
        {{"collection", "Nope"}},
        {{"collection", "CreatedPuzzles"}, {"orderBy", {{"field", "secret"}}}},
        {{"collection", "CreatedPuzzles"}, {"where", {{{"field", "score"}, {"op", "!="}, {"value", 1}}}}},
        {{"collection", "CreatedPuzzles"},
         {"where", {{{"field", "score"}, {"op", "=="}, {"value", "1; DROP TABLE documents"}}}}},
        {{"collection", "CreatedPuzzles"}, {"limit", 0}},
        {{"collection", "CreatedPuzzles"}, {"startAfter", "CreatedPuzzles/missing"}},
        {{"collection", "CreatedPuzzles"}, {"orderBy", {{"field", "score' DESC; --"}}}},
    };
    for (const auto& q : bad)
        EXPECT_EQ(CodeOf([&] { Docs().Query("u", q); }), "invalid-argument") << q.dump();
}

TEST_P(QueriesTest, VersionsOnlyGrowAcrossDeletes) {
    Docs().Set("u", "Players/u/Events/e", {{"eventTime", Marker()}});
    const int64_t first = Docs().Read("Players/u/Events/e")["version"];
    // A fresh event may not be deleted, so the clock moves on first.
    AdvanceHours(25);
    // The delete takes a version of its own, and the document made again at the same path goes on
    // above it, so versions can be compared across a delete.
    const int64_t deleted = Docs().Delete("u", "Players/u/Events/e")["version"];
    Docs().Set("u", "Players/u/Events/e", {{"eventTime", Marker()}});
    const int64_t again = Docs().Read("Players/u/Events/e")["version"];
    EXPECT_LT(first, deleted);
    EXPECT_LT(deleted, again);
}

INSTANTIATE_TEST_SUITE_P(Engines, QueriesTest, ::testing::ValuesIn(ENGINES));

}  // namespace
}  // namespace sw::service::testing
