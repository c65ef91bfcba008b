// Every write the game makes is accepted, and every other write is refused
// with its code, leaving nothing written.
#include <functional>

#include "service/service_fixture.h"

namespace sw::service::testing {
namespace {

using json = nlohmann::json;

// Both user ids have 28 characters, the length of those that sign-in hands out.
const std::string ALICE = "aaaaaaaaaaaaaaaaaaaaaaaaaaaa";
const std::string BOB = "bbbbbbbbbbbbbbbbbbbbbbbbbbbb";
const std::string PUZZLE = "11111111-2222-4333-8444-555555555555";
const std::string THEME = "99999999-2222-4333-8444-555555555555";

class RulesTest : public ServiceTest {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        // A skip in the base SetUp returns from that function alone, so without this check the
        // lines below would run although the set-up was broken off.
        if (IsSkipped())
            return;
        // The players come first, since the puzzle and the theme are published in Bob's name. His
        // publication also starts his waiting time, which the later tests have to pass before he
        // publishes again.
        CreatePlayer(ALICE, "Alice");
        CreatePlayer(BOB, "Bob");
        PublishPuzzle(PUZZLE, BOB);
        Docs().Set(BOB, "CreatedThemes/" + THEME, NewTheme(THEME, BOB));
    }
};

// One row of the table: a write, run against the documents that SetUp made, and the code it must
// end with. A case may do several writes; it ends at the first one that is refused.
struct RuleCase {
    const char* name;
    // Who writes, and the write.
    std::function<void(DocumentService&, const std::string& alice)> write;
    const char* expected;
};

// Takes the document by value, so a case can change one field of an accepted document and leave
// that field as the sole reason for a refusal.
json With(json doc, const std::string& field, json value) {
    doc[field] = std::move(value);
    return doc;
}
json Without(json doc, const std::string& field) {
    doc.erase(field);
    return doc;
}

// Not published in SetUp: the publication cases use it as a new id, and the cases for an unknown
// puzzle as one that does not exist.
const std::string NEW_PUZZLE = "abcdef01-2222-4333-8444-555555555555";

// Builds the table. Three codes tell the refusals apart: permission-denied when this user may not
// touch the document or field, invalid-argument when the data has the wrong shape, and
// failed-precondition when the data is well formed but does not fit the stored state or the
// puzzle's replay. The order matters, since the test runs the cases on the same documents and
// accepted writes stay.
std::vector<RuleCase> Cases() {
    // Codes are action times ten plus direction. For this puzzle 11 alone solves it and 13 does
    // not, which the solution cases below build on.
    const auto puzzle = [](std::vector<int> solution) {
        return ServiceTest::NewPuzzle(NEW_PUZZLE, ALICE, solution);
    };
    const std::string path = "CreatedPuzzles/" + NEW_PUZZLE;
    return {
        {"GameInfoIsTheServices",
         [](auto& d, auto& a) {
             d.Update(a, "GameInfo/Info", {{"createdPuzzlesCount", 5}});
         },
         "permission-denied"},
        {"OwnPlayerDocumentRename",
         [](auto& d, auto& a) {
             d.Update(a, "Players/" + a, {{"username", "Alicia"}});
         },
         "ok"},
        {"OwnDataFilesVersion",
         [](auto& d, auto& a) {
             d.Update(a, "Players/" + a, {{"dataFilesVersion", 3}});
         },
         "ok"},
        {"OtherPlayersDocument",
         [](auto& d, auto&) {
             d.Update(ALICE, "Players/" + BOB, {{"username", "Bobby"}});
         },
         "permission-denied"},
        {"ServiceOwnedScore",
         [](auto& d, auto& a) {
             d.Update(a, "Players/" + a, {{"onlineStars", 99}});
         },
         "permission-denied"},
        {"ServiceOwnedDate",
         [](auto& d, auto& a) {
             d.Update(a, "Players/" + a, {{"lastPuzzleSubmitDate", Marker()}});
         },
         "permission-denied"},
        {"TimestampMustBeServerTime",
         [](auto& d, auto& a) {
             // The field is also the service's own, yet the answer is invalid-argument and not
             // permission-denied: the form of the value is checked before the right to write it.
             d.Update(a, "Players/" + a,
                      {{"lastPuzzleSubmitDate", {{"$timestamp", "2020-01-01T00:00:00Z"}}}});
         },
         "invalid-argument"},
        {"WrongType",
         [](auto& d, auto& a) {
             d.Update(a, "Players/" + a, {{"dataFilesVersion", "3"}});
         },
         "invalid-argument"},
        {"UnknownField",
         [](auto& d, auto& a) {
             d.Update(a, "Players/" + a, {{"isAdmin", true}});
         },
         "invalid-argument"},
        {"ReplacePlayerWouldResetCounters",
         [](auto& d, auto& a) { d.Set(a, "Players/" + a, ServiceTest::NewPlayer("Alice")); },
         "permission-denied"},
        {"NewPlayerWithScores",
         [](auto& d, auto&) {
             // A third user, because a Set on Alice's existing document would be refused as a
             // replacement and would not test the starting score.
             d.Set("cccccccccccccccccccccccccccc", "Players/cccccccccccccccccccccccccccc",
                   With(ServiceTest::NewPlayer("Carol"), "onlineStars", 5));
         },
         "permission-denied"},
        {"UsernameTooShort",
         [](auto& d, auto& a) {
             d.Update(a, "Players/" + a, {{"username", "Al"}});
         },
         "invalid-argument"},
        {"UsernameWithIdeographicSpace",
         [](auto& d, auto& a) {
             // U+3000 is three bytes in UTF-8, E3 80 80. It is not the ASCII space, and the name
             // is refused all the same.
             d.Update(a, "Players/" + a, {{"username", "Al\xe3\x80\x80ice"}});
         },
         "invalid-argument"},
        {"UsernameTooLong",
         [](auto& d, auto& a) {
             d.Update(a, "Players/" + a, {{"username", std::string(21, 'a')}});
         },
         "invalid-argument"},
        {"UsernameReserved",
         [](auto& d, auto& a) {
             // The reserved name stands between two other letters and is still found, so the check
             // is not one for equal names.
             d.Update(a, "Players/" + a, {{"username", "xVelmoraGamesx"}});
         },
         "invalid-argument"},
        {"UsernameProfane",
         [](auto& d, auto& a) {
             d.Update(a, "Players/" + a, {{"username", "ShitHead"}});
         },
         "invalid-argument"},
        {"DeletePlayer", [](auto& d, auto& a) { d.Delete(a, "Players/" + a); }, "permission-denied"},
        {"DataFilesOfOther",
         [](auto& d, auto&) {
             d.Update(ALICE, "Players/" + BOB + "/DataFiles/DataFiles", {{"playerInfo", ""}});
         },
         "permission-denied"},
        {"DataFilesNotCompressed",
         [](auto& d, auto& a) {
             json files;
             // Fills each required field with the empty text, which is accepted, so that
             // playerInfo, overwritten next, is the one bad value.
             for (const auto& [name, type] : FieldsOf(DocKind::DataFiles)) files[name] = "";
             files["playerInfo"] = "not a data file";
             d.Set(a, "Players/" + a + "/DataFiles/DataFiles", files);
         },
         "invalid-argument"},
        {"DataFilesAllEleven",
         [](auto& d, auto& a) {
             json files;
             for (const auto& [name, type] : FieldsOf(DocKind::DataFiles)) files[name] = "";
             d.Set(a, "Players/" + a + "/DataFiles/DataFiles", files);
         },
         "ok"},
        {"DataFilesMissingOne",
         [](auto& d, auto& a) {
             // A Set has to bring the whole document; one file, though valid itself, is not
             // enough.
             d.Set(a, "Players/" + a + "/DataFiles/DataFiles", {{"playerInfo", ""}});
         },
         "invalid-argument"},
        {"LikeOwnPath",
         [](auto& d, auto& a) {
             d.Set(a, "Players/" + a + "/LikedPuzzles/" + PUZZLE, {{"eventTime", Marker()}, {"like", true}});
         },
         "ok"},
        {"LikeForSomeoneElse",
         [](auto& d, auto&) {
             d.Set(ALICE, "Players/" + BOB + "/LikedPuzzles/" + PUZZLE,
                   {{"eventTime", Marker()}, {"like", true}});
         },
         "permission-denied"},
        {"LikeMissingPuzzle",
         [](auto& d, auto& a) {
             d.Set(a, "Players/" + a + "/LikedPuzzles/" + NEW_PUZZLE,
                   {{"eventTime", Marker()}, {"like", true}});
         },
         "failed-precondition"},
        {"LikeDeleted",
         [](auto& d, auto& a) {
             // The like is accepted and stays; the refusal comes from the delete. The loop below
             // therefore leaves this case out of its check that the player is unchanged.
             d.Set(a, "Players/" + a + "/LikedThemes/" + THEME, {{"eventTime", Marker()}, {"like", true}});
             d.Delete(a, "Players/" + a + "/LikedThemes/" + THEME);
         },
         "permission-denied"},
        {"PlayedReport",
         [](auto& d, auto& a) {
             d.Set(a, "Players/" + a + "/PlayedPuzzles/" + PUZZLE,
                   {{"usedHints", false}, {"solved", true}, {"starsCount", 3}});
         },
         "ok"},
        {"PlayedFourStars",
         [](auto& d, auto& a) {
             d.Set(a, "Players/" + a + "/PlayedPuzzles/" + PUZZLE,
                   {{"usedHints", false}, {"solved", true}, {"starsCount", 4}});
         },
         "invalid-argument"},
        {"PlayedOwnPuzzle",
         [](auto& d, auto&) {
             // Bob made this puzzle, and a creator may not report a play of his own. The same
             // report by Alice is accepted above.
             d.Set(BOB, "Players/" + BOB + "/PlayedPuzzles/" + PUZZLE,
                   {{"usedHints", false}, {"solved", true}, {"starsCount", 3}});
         },
         "permission-denied"},
        {"EventFresh",
         [](auto& d, auto& a) {
             d.Set(a, "Players/" + a + "/Events/e1", {{"eventTime", Marker()}});
         },
         "ok"},
        {"EventDeletedTooSoon",
         [](auto& d, auto& a) {
             // Gives e1 a fresh time, whatever an earlier case left there, so the delete comes too
             // soon. After 25 hours such a delete is accepted, as the queries tests show.
             d.Set(a, "Players/" + a + "/Events/e1", {{"eventTime", Marker()}});
             d.Delete(a, "Players/" + a + "/Events/e1");
         },
         "permission-denied"},
        {"PublishPuzzle", [=](auto& d, auto& a) { d.Set(a, path, puzzle({11})); }, "ok"},
        {"PublishLongerValidSolution",
         [=](auto& d, auto& a) {
             // A detour is allowed: code 0 moves up without solving and 11 then solves, so the
             // solution need not be the shortest.
             d.Set(a, path, puzzle({0, 11}));
         },
         "ok"},
        {"PublishForSomeoneElse", [=](auto& d, auto&) { d.Set(BOB, path, puzzle({11})); },
         "permission-denied"},
        {"PublishWithScore", [=](auto& d, auto& a) { d.Set(a, path, With(puzzle({11}), "score", 7)); },
         "permission-denied"},
        {"PublishWithCreatorName",
         [=](auto& d, auto& a) { d.Set(a, path, With(puzzle({11}), "creatorName", "VelmoraGames")); },
         "permission-denied"},
        {"PublishWrongShortGuid",
         [=](auto& d, auto& a) { d.Set(a, path, With(puzzle({11}), "shortGuid", "#00000000")); },
         "invalid-argument"},
        {"PublishWrongSize", [=](auto& d, auto& a) { d.Set(a, path, With(puzzle({11}), "size", 21)); },
         "invalid-argument"},
        {"PublishWrongObstacles",
         [=](auto& d, auto& a) { d.Set(a, path, With(puzzle({11}), "obstaclesArray", json::array({"b"}))); },
         "invalid-argument"},
        {"PublishWithoutSolution",
         [=](auto& d, auto& a) { d.Set(a, path, Without(puzzle({11}), "solution")); }, "invalid-argument"},
        {"PublishSolutionThatFails", [=](auto& d, auto& a) { d.Set(a, path, puzzle({13})); },
         "failed-precondition"},
        {"PublishSolutionSolvedEarlier",
         [=](auto& d, auto& a) {
             // The puzzle is solved after 11, and the 0 left over makes the list invalid: a
             // solution has to end on the step that solves it.
             d.Set(a, path, puzzle({11, 0}));
         },
         "failed-precondition"},
        {"PublishBadCode", [=](auto& d, auto& a) { d.Set(a, path, puzzle({17})); }, "failed-precondition"},
        {"PublishLengthMismatch",
         [=](auto& d, auto& a) { d.Set(a, path, With(puzzle({11}), "solutionLength", 3)); },
         "invalid-argument"},
        {"PublishNotAPuzzle",
         [=](auto& d, auto& a) { d.Set(a, path, With(puzzle({11}), "jsonZipped", "AAAA")); },
         "invalid-argument"},
        {"PublishNonGuidId",
         [](auto& d, auto& a) { d.Set(a, "CreatedPuzzles/x", ServiceTest::NewPuzzle("x", a, {11})); },
         "invalid-argument"},
        {"RepublishOverExisting",
         [](auto& d, auto&) {
             // Bob owns the puzzle and the document is well formed; it is refused because one
             // exists at that path already.
             d.Set(BOB, "CreatedPuzzles/" + PUZZLE, ServiceTest::NewPuzzle(PUZZLE, BOB, {11}));
         },
         "permission-denied"},
        {"ShorterSolutionNotShorter",
         [](auto& d, auto& a) {
             d.Update(a, "CreatedPuzzles/" + PUZZLE, {{"solution", {11}}, {"solutionLength", 1}});
         },
         "failed-precondition"},
        {"PuzzleCounterUpdate",
         [](auto& d, auto& a) {
             d.Update(a, "CreatedPuzzles/" + PUZZLE, {{"score", 100}});
         },
         "permission-denied"},
        {"PuzzleDelete", [](auto& d, auto&) { d.Delete(BOB, "CreatedPuzzles/" + PUZZLE); },
         "permission-denied"},
        {"ThemeUpdate",
         [](auto& d, auto&) {
             // The writer is the creator, so this shows that a published theme is fixed for him
             // too.
             d.Update(BOB, "CreatedThemes/" + THEME, {{"jsonZipped", ""}});
         },
         "permission-denied"},
        {"ThemeNotATheme",
         [](auto& d, auto& a) {
             // The same id serves ThemePublish further down. This case has to come first, because
             // the loop removes just NEW_PUZZLE between cases and the accepted theme would still
             // be there.
             const std::string g = "abcdef02-2222-4333-8444-555555555555";
             d.Set(a, "CreatedThemes/" + g, With(ServiceTest::NewTheme(g, a), "jsonZipped", "garbage"));
         },
         "invalid-argument"},
        {"ThemePublish",
         [](auto& d, auto& a) {
             const std::string g = "abcdef02-2222-4333-8444-555555555555";
             d.Set(a, "CreatedThemes/" + g, ServiceTest::NewTheme(g, a));
         },
         "ok"},
        {"NormalPuzzleNotShorterThanReference",
         [](auto& d, auto& a) {
             d.Set(a, "NormalPuzzles/" + FirstBuiltInPuzzle().guid,
                   {{"solutionLength", 1}, {"solution", {11}}});
         },
         "failed-precondition"},
        {"NormalPuzzleUnknown",
         [](auto& d, auto& a) {
             d.Set(a, "NormalPuzzles/" + NEW_PUZZLE, {{"solutionLength", 1}, {"solution", {11}}});
         },
         "failed-precondition"},
        {"BatchWithOneRefusedWrite",
         [](auto& d, auto& a) {
             // The first write would pass alone; the second touches a field of the service. The
             // whole batch gets the second's code, and the check for an unchanged player shows
             // that dataFilesVersion 4 was not kept.
             d.Batch(a,
                     {{"writes",
                       {{{"op", "update"}, {"path", "Players/" + a}, {"fields", {{"dataFilesVersion", 4}}}},
                        {{"op", "update"}, {"path", "Players/" + a}, {"fields", {{"onlineStars", 4}}}}}}});
         },
         "permission-denied"},
    };
}

TEST_P(RulesTest, EachWriteIsAllowedOrRefusedAsTheTableSays) {
    for (const auto& c : Cases()) {
        SCOPED_TRACE(c.name);
        // Each case starts from the same documents: run it in a fresh database state
        // by rolling back through a failing write, or compare the documents after a refusal.
        const json before = Fields("Players/" + ALICE);
        // Both copies are read again for each case, since accepted cases, such as the rename,
        // leave their changes behind.
        const json puzzleBefore = Fields("CreatedPuzzles/" + PUZZLE);
        const std::string code = CodeOf([&] { c.write(Docs(), ALICE); });
        EXPECT_EQ(code, c.expected) << c.name;
        if (code != "ok") {
            EXPECT_EQ(Fields("CreatedPuzzles/" + PUZZLE), puzzleBefore) << c.name << " wrote the puzzle";
            // Both cases make an accepted write before the refused one, so the player may have
            // changed rightfully.
            if (std::string(c.name) != "LikeDeleted" && std::string(c.name) != "EventDeletedTooSoon") {
                EXPECT_EQ(Fields("Players/" + ALICE), before) << c.name << " wrote the player";
            }
        }
        // Later cases see the same waiting times: let any wait from this one pass.
        AdvanceHours(48);
        // Keeps the wait between submissions at 24 hours, well under the 48 just passed.
        Docs().SetGameInfoSetting("hoursToPuzzleSubmission", 24);
        // A published copy of the new puzzle would refuse the next publication case.
        if (code == "ok" && Docs().Read("CreatedPuzzles/" + NEW_PUZZLE)["exists"] == true) {
            // Deleted through the storage, since the rules refuse a puzzle delete even to its
            // creator.
            auto tx = GetStorage().Begin(true);
            tx->Delete("CreatedPuzzles/" + NEW_PUZZLE);
            tx->Commit();
        }
    }
}

TEST_P(RulesTest, OnlyTheOwnerReadsPrivateDocuments) {
    Docs().Set(ALICE, "Players/" + ALICE + "/Events/e1", {{"eventTime", Marker()}});
    EXPECT_EQ(CodeOf([&] { Docs().Get(BOB, "Players/" + ALICE + "/Events/e1"); }), "permission-denied");
    // A listing has to be closed as well as a single read, or the events could be had through the
    // query.
    EXPECT_EQ(CodeOf([&] {
                  Docs().Query(BOB, {{"collection", "Players/" + ALICE + "/Events"}});
              }),
              "permission-denied");
    // The player document itself is open to other signed-in players; the empty user id in the next
    // line stands for nobody signed in.
    EXPECT_EQ(CodeOf([&] { Docs().Get(BOB, "Players/" + ALICE); }), "ok");
    EXPECT_EQ(CodeOf([&] { Docs().Get("", "Players/" + ALICE); }), "unauthenticated");
}

TEST_P(RulesTest, WaitingTimesAreEnforcedOnTheServer) {
    // Bob published at set-up: the community waits 24 hours between submissions.
    const std::string second = "22222222-2222-4333-8444-555555555555";
    EXPECT_EQ(CodeOf([&] { Docs().Set(BOB, "CreatedPuzzles/" + second, NewPuzzle(second, BOB, {11})); }),
              "failed-precondition");
    // The write is the same before and after; just the clock moves, past the limit of 24 hours.
    AdvanceHours(25);
    EXPECT_EQ(CodeOf([&] { Docs().Set(BOB, "CreatedPuzzles/" + second, NewPuzzle(second, BOB, {11})); }),
              "ok");

    // The first rename goes through, and it starts the wait that stops the second.
    Docs().Update(ALICE, "Players/" + ALICE, {{"username", "Alicia"}});
    EXPECT_EQ(CodeOf([&] {
                  Docs().Update(ALICE, "Players/" + ALICE, {{"username", "Alys"}});
              }),
              "failed-precondition");
    AdvanceHours(25);
    EXPECT_EQ(CodeOf([&] { Docs().Update(ALICE, "Players/" + ALICE, {{"username", "Alys"}}); }), "ok");
}

TEST_P(RulesTest, ShorterSolutionIsReplayedAndStored) {
    const std::string guid = "33333333-2222-4333-8444-555555555555";
    AdvanceHours(25);
    // Two codes, though one would do, so that a shorter solution exists for Alice to send.
    Docs().Set(BOB, "CreatedPuzzles/" + guid, NewPuzzle(guid, BOB, {0, 11}));
    // Shorter but not a solution.
    EXPECT_EQ(CodeOf([&] {
                  Docs().Update(ALICE, "CreatedPuzzles/" + guid, {{"solution", {13}}, {"solutionLength", 1}});
              }),
              "failed-precondition");
    // Alice is not the creator: another player may replace the solution, provided it is shorter
    // and solves the puzzle.
    EXPECT_EQ(CodeOf([&] {
                  Docs().Update(ALICE, "CreatedPuzzles/" + guid, {{"solution", {11}}, {"solutionLength", 1}});
              }),
              "ok");
    EXPECT_EQ(Fields("CreatedPuzzles/" + guid)["solution"], json::array({11}));
}

INSTANTIATE_TEST_SUITE_P(Engines, RulesTest, ::testing::ValuesIn(ENGINES));

}  // namespace
}  // namespace sw::service::testing
