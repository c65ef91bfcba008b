// The counters and dates the service owns follow the documents they count,
// in the same transaction as the write that changes them.
#include "service/service_fixture.h"

namespace sw::service::testing {
namespace {

using json = nlohmann::json;

const std::string CREATOR = "cccccccccccccccccccccccccccc";
const std::string P1 = "pppppppppppppppppppppppppppp";
const std::string P2 = "qqqqqqqqqqqqqqqqqqqqqqqqqqqq";
// The first eight characters differ from those of THEME, so the short guids do too: "#11111111"
// and "#99999999".
const std::string PUZZLE = "11111111-2222-4333-8444-555555555555";
const std::string THEME = "99999999-2222-4333-8444-555555555555";

// Every test starts with three players, and one puzzle and one theme published by CREATOR, so the
// expected counts below build on those writes.
class TriggersTest : public ServiceTest {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        // After a skip in the base there is no service, and Docs() would dereference a null
        // pointer.
        if (IsSkipped())
            return;
        // The creator comes before the publications: these carry only a creatorId, and the tests
        // expect the service to fill in creatorName from the player.
        CreatePlayer(CREATOR, "Maker");
        CreatePlayer(P1, "One");
        CreatePlayer(P2, "Two");
        PublishPuzzle(PUZZLE, CREATOR);
        Docs().Set(CREATOR, "CreatedThemes/" + THEME, NewTheme(THEME, CREATOR));
    }
    // The path holds one document per player and target, so a repeated like overwrites the earlier
    // one. A withdrawal is a write with like false, not a deletion.
    void Like(const std::string& uid, const char* sub, const std::string& guid, bool like) {
        Docs().Set(uid, "Players/" + uid + "/" + sub + "/" + guid, {{"eventTime", Marker()}, {"like", like}});
    }
    // Reports on PUZZLE go to one document per player, so a second report replaces the first.
    void Played(const std::string& uid, bool solved, int stars) {
        Docs().Set(uid, "Players/" + uid + "/PlayedPuzzles/" + PUZZLE,
                   {{"usedHints", false}, {"solved", solved}, {"starsCount", stars}});
    }
};

TEST_P(TriggersTest, PublicationCountsNamesAndDates) {
    // The written documents held zeros in these counters and no creator name, so the values
    // expected here come from the service.
    const json info = Fields("GameInfo/Info");
    EXPECT_EQ(info["createdPuzzlesCount"], 1);
    EXPECT_EQ(info["createdThemesCount"], 1);
    const json creator = Fields("Players/" + CREATOR);
    EXPECT_EQ(creator["puzzlesSubmittedCount"], 1);
    EXPECT_EQ(creator["themesSubmittedCount"], 1);
    EXPECT_EQ(creator["hoursToPuzzleSubmission"], 24);
    // The clock has not moved since SetUp, so the date can be compared exactly.
    EXPECT_EQ(creator["lastPuzzleSubmitDate"], WireTimestamp(_now));
    EXPECT_EQ(Fields("CreatedPuzzles/" + PUZZLE)["creatorName"], "Maker");
    EXPECT_EQ(Fields("CreatedThemes/" + THEME)["creatorName"], "Maker");
}

TEST_P(TriggersTest, RenameReachesEveryPublicationAndStartsTheWait) {
    // Only the name is sent; the new date and the 24 hours must come from the service.
    Docs().Update(CREATOR, "Players/" + CREATOR, {{"username", "Builder"}});
    EXPECT_EQ(Fields("CreatedPuzzles/" + PUZZLE)["creatorName"], "Builder");
    EXPECT_EQ(Fields("CreatedThemes/" + THEME)["creatorName"], "Builder");
    EXPECT_EQ(Fields("Players/" + CREATOR)["hoursToUsernameChange"], 24);
    EXPECT_EQ(Fields("Players/" + CREATOR)["lastUsernameChangeDate"], WireTimestamp(_now));
    // Searching by the new name finds the puzzle.
    const json found =
        Docs().Query(P1, {{"collection", "CreatedPuzzles"},
                          {"where", {{{"field", "creatorName"}, {"op", "=="}, {"value", "Builder"}}}}});
    ASSERT_EQ(found["documents"].size(), 1u);
}

TEST_P(TriggersTest, LikesCountOncePerPlayerAndWithdrawalsTakeThemBack) {
    struct Step {
        std::string player;
        bool like;
        int score;
    };
    // The score goes 1, 1, 2, 1, 1, 2: P1's repeated like adds nothing, P2 adds one, P1's
    // withdrawal takes one away, repeating it changes nothing, and P1's new like counts again.
    const Step steps[] = {{P1, true, 1},  {P1, true, 1},  {P2, true, 2},
                          {P1, false, 1}, {P1, false, 1}, {P1, true, 2}};
    for (const auto& s : steps) {
        Like(s.player, "LikedPuzzles", PUZZLE, s.like);
        EXPECT_EQ(Fields("CreatedPuzzles/" + PUZZLE)["score"], s.score);
        EXPECT_EQ(Fields("Players/" + CREATOR)["puzzleCreatorScore"], s.score);
    }
    Like(P1, "LikedThemes", THEME, true);
    EXPECT_EQ(Fields("CreatedThemes/" + THEME)["score"], 1);
    EXPECT_EQ(Fields("Players/" + CREATOR)["themeCreatorScore"], 1);
    // Still 2 from the last step above: a theme like must not leak into the puzzle score.
    EXPECT_EQ(Fields("Players/" + CREATOR)["puzzleCreatorScore"], 2);
}

TEST_P(TriggersTest, PlayedReportsMoveTheCountsWhenAPlayerReportsAgain) {
    // An unsolved report counts as started only, so the ratio is 0 of 1.
    Played(P1, false, 0);
    json puzzle = Fields("CreatedPuzzles/" + PUZZLE);
    EXPECT_EQ(puzzle["started"], 1);
    EXPECT_EQ(puzzle["solved"], 0);
    EXPECT_EQ(puzzle["solvedRatio"], 0.0);

    // P1's second report adds to solved but not to started, which reaches 2 only through P2. The
    // ratio is then 2 of 2.
    Played(P1, true, 2);
    Played(P2, true, 3);
    puzzle = Fields("CreatedPuzzles/" + PUZZLE);
    EXPECT_EQ(puzzle["started"], 2);
    EXPECT_EQ(puzzle["solved"], 2);
    EXPECT_EQ(puzzle["twoStars"], 1);
    EXPECT_EQ(puzzle["threeStars"], 1);
    EXPECT_EQ(puzzle["solvedRatio"], 1.0);

    // A better replay moves P1 from two stars to three.
    Played(P1, true, 3);
    puzzle = Fields("CreatedPuzzles/" + PUZZLE);
    EXPECT_EQ(puzzle["twoStars"], 0);
    EXPECT_EQ(puzzle["threeStars"], 2);
    EXPECT_EQ(puzzle["oneStar"], 0);
    // The better result replaces the earlier one: 3 stars, not 2 + 3 = 5, and still one solved
    // puzzle.
    EXPECT_EQ(Fields("Players/" + P1)["onlineStars"], 3);
    EXPECT_EQ(Fields("Players/" + P1)["puzzlesSolvedCount"], 1);
    EXPECT_EQ(Fields("Players/" + P2)["onlineStars"], 3);
}

TEST_P(TriggersTest, ABatchIsOneTransaction) {
    // The data files and their version go together, or not at all.
    json files;
    // Taking the names from the service's own field list keeps this document complete when a field
    // is added.
    for (const auto& [name, type] : FieldsOf(DocKind::DataFiles)) files[name] = "";
    const json good{{"writes",
                     {{{"op", "set"}, {"path", "Players/" + P1 + "/DataFiles/DataFiles"}, {"fields", files}},
                      {{"op", "update"}, {"path", "Players/" + P1}, {"fields", {{"dataFilesVersion", 7}}}}}}};
    const json answer = Docs().Batch(P1, good);
    // Index 1 is the player update, the second write of the batch.
    EXPECT_EQ(answer["documents"][1]["fields"]["dataFilesVersion"], 7);
    // Only the first write is damaged. The version staying at 7 instead of 8 shows that the valid
    // second write is not kept either.
    json bad = good;
    bad["writes"][0]["fields"]["playerInfo"] = "damaged";
    bad["writes"][1]["fields"]["dataFilesVersion"] = 8;
    // CodeOf returns "ok" when nothing is thrown, so an accepted batch fails this comparison as
    // well.
    EXPECT_EQ(CodeOf([&] { Docs().Batch(P1, bad); }), "invalid-argument");
    EXPECT_EQ(Fields("Players/" + P1)["dataFilesVersion"], 7);
}

// Runs each test once per engine; the PostgreSQL runs are skipped when no server is set.
INSTANTIATE_TEST_SUITE_P(Engines, TriggersTest, ::testing::ValuesIn(ENGINES));

}  // namespace
}  // namespace sw::service::testing
