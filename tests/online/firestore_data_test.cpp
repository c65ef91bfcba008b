/*
 * Checks how puzzle, theme and player records turn into the JSON documents kept in Firestore and
 * back, working on values in memory. A record passes through ForSubmission and ToFields, the test
 * then overwrites what the service would have filled in, and FromFields followed by a PuzzleData
 * or ThemeData constructor leads back to a local record. Obstacle kinds travel as a bit mask on
 * the game's side and as 31 searchable strings in the document. The remaining tests feed wrong
 * types, oversized numbers and malformed dates, which have to read as defaults, clamped values or
 * no value.
 */
#include "online/firestore_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "data/time_manager.h"

namespace sw {
namespace {

using namespace std::chrono;
using FirestoreData::Fields;

// The values skip 1 << 1 and 1 << 4. Neither has a code in the searchable array, and 1 << 1 is the
// bit that reading an array sets whatever its content.
constexpr int32_t BLOCKER = 1 << 0, BELT = 1 << 2, TELEPORTER = 1 << 3, SWITCH = 1 << 5, COLORER = 1 << 6;

bool Contains(const std::vector<std::string>& array, const std::string& value) {
    return std::find(array.begin(), array.end(), value) != array.end();
}

TEST(ObstaclesArray, ListsEveryCombinationInKindOrder) {
    // Five kinds give 2^5 - 1 = 31 non-empty combinations: 5 single codes, 10 pairs, 10 triples, 5
    // quadruples and the full set.
    const auto all = FirestoreData::ObstaclesArray(BLOCKER | BELT | TELEPORTER | SWITCH | COLORER);
    ASSERT_EQ(all.size(), 31u);
    EXPECT_EQ(std::vector<std::string>(all.begin(), all.begin() + 5),
              (std::vector<std::string>{"b", "cb", "t", "s", "co"}));
    EXPECT_EQ(all.back(), "b.cb.t.s.co");

    // An absent kind is not left out but written with a leading "!", so a kind keeps its position
    // in the array whatever the mask.
    const auto none = FirestoreData::ObstaclesArray(0);
    EXPECT_EQ(std::vector<std::string>(none.begin(), none.begin() + 5),
              (std::vector<std::string>{"!b", "!cb", "!t", "!s", "!co"}));
    EXPECT_EQ(none.back(), "!b.!cb.!t.!s.!co");

    // Blockers and switches: the whole array, pairs, triples and quadruples in
    // the order of their kinds' positions.
    const std::vector<std::string> expected = {"b",
                                               "!cb",
                                               "!t",
                                               "s",
                                               "!co",
                                               "b.!cb",
                                               "b.!t",
                                               "b.s",
                                               "b.!co",
                                               "!cb.!t",
                                               "!cb.s",
                                               "!cb.!co",
                                               "!t.s",
                                               "!t.!co",
                                               "s.!co",
                                               "b.!cb.!t",
                                               "b.!cb.s",
                                               "b.!cb.!co",
                                               "b.!t.s",
                                               "b.!t.!co",
                                               "b.s.!co",
                                               "!cb.!t.s",
                                               "!cb.!t.!co",
                                               "!cb.s.!co",
                                               "!t.s.!co",
                                               "b.!cb.!t.s",
                                               "b.!cb.!t.!co",
                                               "b.!cb.s.!co",
                                               "b.!t.s.!co",
                                               "!cb.!t.s.!co",
                                               "b.!cb.!t.s.!co"};
    // 1 << 1 and 1 << 4 are set as well to show that bits without a code leave the array
    // unchanged. In the expected list the single codes take indexes 0 to 4, pairs 5 to 14, triples
    // 15 to 24, quadruples 25 to 29 and the full set 30.
    EXPECT_EQ(FirestoreData::ObstaclesArray(BLOCKER | SWITCH | (1 << 1) | (1 << 4)), expected);
}

// Combinations are stored ready-made, so one membership test for "b.!t" replaces two conditions on
// the mask. The codes in a filter have to follow kind order: "!t.b" would match nothing.
TEST(ObstaclesArray, OneFilterStringSelectsIncludedAndExcludedKinds) {
    // Include blockers, exclude teleporters, whatever the rest.
    EXPECT_TRUE(Contains(FirestoreData::ObstaclesArray(BLOCKER | SWITCH), "b.!t"));
    EXPECT_TRUE(Contains(FirestoreData::ObstaclesArray(BLOCKER | BELT | COLORER), "b.!t"));
    // With teleporters present the pair is stored as "b.t"; without blockers, as in the next case,
    // it is "!b.!t".
    EXPECT_FALSE(Contains(FirestoreData::ObstaclesArray(BLOCKER | TELEPORTER), "b.!t"));
    EXPECT_FALSE(Contains(FirestoreData::ObstaclesArray(SWITCH), "b.!t"));
}

TEST(ObstaclesArray, ReadsBackEverySearchableKindAndTheCrate) {
    for (int mask = 0; mask < 32; ++mask) {
        int32_t info = 0;
        // Bit i of mask picks the i-th table entry, not the obstacle bit 1 << i: the obstacle bits
        // have gaps, so the two numberings differ.
        for (int i = 0; i < 5; ++i)
            if (mask & (1 << i))
                info |= FirestoreData::SEARCHABLE_KINDS[i].bit;
        SCOPED_TRACE(info);
        // The array has no entry for the crate, so its bit cannot survive the trip and is added on
        // reading. Mask 0 therefore comes back as 2, not 0.
        EXPECT_EQ(FirestoreData::ObstaclesInfoFromArray(FirestoreData::ObstaclesArray(info)),
                  info | FirestoreData::CRATE_BIT);
    }
    EXPECT_EQ(FirestoreData::ObstaclesInfoFromArray({}), 2);
    // Combined entries alone do not set a kind: only the bare code does.
    EXPECT_EQ(FirestoreData::ObstaclesInfoFromArray({"b.cb", "!t", "co"}), 2 | COLORER);
}

TEST(CreatedPuzzleRecord, SubmissionWritesTheGamesFieldsAndZeroCounters) {
    PuzzleData puzzle;
    puzzle.m_guid = "0123abcd-0000-4000-8000-000000000000";
    puzzle.m_solution = std::vector<int32_t>{1, 12, 23};
    puzzle.m_obstaclesInfo = BELT | (1 << 1);
    puzzle.m_size = 17;
    puzzle.m_jsonZipped = "COMPACT";
    const Fields fields = FirestoreData::CreatedPuzzle::ForSubmission(puzzle, "user-1").ToFields();

    // The submission carries a placeholder that the server replaces with its own time, so the
    // comparison is with the placeholder and not with a clock reading.
    EXPECT_EQ(fields["creationTime"], cloud::ServerTimestamp());
    EXPECT_EQ(fields["guid"], puzzle.m_guid);
    EXPECT_EQ(fields["shortGuid"], "#0123abcd");
    EXPECT_EQ(fields["creatorId"], "user-1");
    EXPECT_EQ(fields["jsonZipped"], "COMPACT");
    EXPECT_EQ(fields["size"], 17);
    EXPECT_EQ(fields["obstaclesArray"].size(), 31u);
    // Index 1 is the belt's position; a puzzle without belts would have "!cb" here.
    EXPECT_EQ(fields["obstaclesArray"][1], "cb");
    EXPECT_EQ(fields["solution"], (std::vector<int32_t>{1, 12, 23}));
    EXPECT_EQ(fields["solutionLength"], 3);
    for (const char* counter : {"score", "started", "solved", "oneStar", "twoStars", "threeStars"})
        EXPECT_EQ(fields[counter], 0) << counter;
    // The type needs its own check because a JSON integer 0 compares equal to 0.0, so comparing
    // values would not reveal a ratio written as an integer.
    EXPECT_TRUE(fields["solvedRatio"].is_number_float());
    EXPECT_FALSE(fields.contains("creatorName"));  // the service's field
}

TEST(CreatedPuzzleRecord, ConvertsToAPuzzleRecord) {
    const cloud::TimePoint created = sys_days{2026y / December / 24} + hours{21} + minutes{5} + seconds{9};
    Fields fields = FirestoreData::CreatedPuzzle::ForSubmission(PuzzleData(), "creator").ToFields();
    fields["guid"] = "feedbeef-1111-4111-8111-111111111111";
    // The placeholder left by ToFields has to give way to a real time, since an unresolved one
    // reads as no date.
    fields["creationTime"] = cloud::Timestamp(created);
    fields["obstaclesArray"] = FirestoreData::ObstaclesArray(TELEPORTER | COLORER);
    // A braced list of numbers becomes a JSON array. Two-element lists that start with a string
    // can turn into objects instead.
    fields["solution"] = {2, 13};
    fields["size"] = 9;
    fields["creatorName"] = "Ann";
    fields["jsonZipped"] = "Z";
    fields["score"] = 5;
    fields["solvedRatio"] = 0.25;

    const auto document = FirestoreData::CreatedPuzzleFromFirestore::FromFields(fields);
    EXPECT_EQ(document.score, 5);
    EXPECT_FLOAT_EQ(document.solvedRatio, 0.25f);
    const PuzzleData puzzle(document);
    EXPECT_EQ(puzzle.m_guid, "feedbeef-1111-4111-8111-111111111111");
    // The crate bit joins the two stored kinds: 2 | 8 | 64 = 74.
    EXPECT_EQ(puzzle.m_obstaclesInfo, 2 | TELEPORTER | COLORER);
    EXPECT_EQ(puzzle.m_solution, (std::vector<int32_t>{2, 13}));
    EXPECT_EQ(puzzle.m_size, 9);
    EXPECT_EQ(puzzle.m_jsonZipped, "Z");
    EXPECT_EQ(puzzle.m_creatorID, "creator");
    EXPECT_EQ(puzzle.m_creatorName, "Ann");
    // The text is month/day/year with a 24-hour clock and shows the hour of the UTC time point,
    // without a shift to local time.
    EXPECT_EQ(puzzle.m_creationTime, "12/24/2026 21:05:09");
    EXPECT_EQ(puzzle.GetShortID(), "#feedbeef");
}

TEST(CloudRecords, MissingOrMistypedFieldsReadAsNothing) {
    // A document from another version of the game, or a broken one.
    const Fields fields = {{"username", 12},
                           {"dataFilesVersion", "7"},
                           {"puzzleCreatorScore", 1e12},
                           {"onlineStars", 5000000000LL},
                           {"themeCreatorScore", -5000000000LL},
                           {"lastUsernameChangeDate", "12/24/2026 21:05:09"},
                           {"lastPuzzleSubmitDate", cloud::ServerTimestamp()},
                           {"hoursToPuzzleSubmission", true}};
    const auto player = FirestoreData::PlayerData::FromFields(fields);
    EXPECT_EQ(player.username, "");
    EXPECT_EQ(player.dataFilesVersion, 0);
    // A floating-point number is not clamped like the integers below: 1e12 reads as 0, not as the
    // largest int32_t.
    EXPECT_EQ(player.puzzleCreatorScore, 0);
    // Integers outside the int32_t range stop at its ends instead of wrapping; plain truncation
    // would turn 5000000000 into 705032704.
    EXPECT_EQ(player.onlineStars, 2147483647);
    EXPECT_EQ(player.themeCreatorScore, -2147483647 - 1);
    EXPECT_FALSE(player.lastUsernameChangeDate.has_value());
    EXPECT_FALSE(player.lastPuzzleSubmitDate.has_value());  // unresolved server time
    EXPECT_EQ(player.hoursToPuzzleSubmission, 0);

    const auto puzzle = FirestoreData::CreatedPuzzleFromFirestore::FromFields(
        {{"obstaclesArray", {"b", 3, nullptr}}, {"solution", {1, "x", 12}}});
    EXPECT_EQ(PuzzleData(puzzle).m_obstaclesInfo, 2 | BLOCKER);
    // A bad element of the solution becomes 0 and keeps its place, so later steps do not move up.
    // In the obstacles array above, bad elements simply add no kind.
    EXPECT_EQ(puzzle.solution, (std::vector<int32_t>{1, 0, 12}));
    EXPECT_EQ(
        PuzzleData(FirestoreData::CreatedPuzzleFromFirestore::FromFields(Fields::array())).m_creationTime,
        "");
    EXPECT_EQ(FirestoreData::GameInfo::FromFields(nullptr).createdPuzzlesCount, 0);
}

TEST(CloudRecords, NewPlayerDocumentHasServerDatesAndZeroes) {
    const Fields fields = FirestoreData::PlayerData::NewPlayerFields("Ann");
    EXPECT_EQ(fields.size(), 15u);
    EXPECT_EQ(fields["username"], "Ann");
    for (const char* date :
         {"creationTime", "lastUsernameChangeDate", "lastPuzzleSubmitDate", "lastThemeSubmitDate"})
        EXPECT_EQ(fields[date], cloud::ServerTimestamp()) << date;
    // Walking over the whole document instead of a list of names also covers numeric fields added
    // later; they have to start at 0 too.
    for (const auto& [name, value] : fields.items()) {
        if (value.is_number()) {
            EXPECT_EQ(value, 0) << name;
        }
    }
}

TEST(CloudRecords, ThemeDocumentConvertsToAThemeRecord) {
    ThemeData local;
    local.m_jsonZipped = "THEME";
    Fields fields = FirestoreData::CreatedTheme::ForSubmission(local, "me").ToFields();
    // The test sets no guid, so the expected text is derived from whatever guid the new ThemeData
    // holds.
    EXPECT_EQ(fields["shortGuid"], "#" + local.m_guid.substr(0, 8));
    EXPECT_EQ(fields["score"], 0);
    fields["creatorName"] = "Bo";
    fields["creationTime"] =
        cloud::Timestamp(sys_days{2025y / March / 7} + hours{18} + minutes{5} + seconds{9});
    const ThemeData theme(FirestoreData::CreatedThemeFromFirestore::FromFields(fields));
    EXPECT_EQ(theme.m_guid, local.m_guid);
    EXPECT_EQ(theme.m_jsonZipped, "THEME");
    EXPECT_EQ(theme.m_creatorID, "me");
    EXPECT_EQ(theme.m_creatorName, "Bo");
    EXPECT_EQ(theme.m_creationTime, "03/07/2025 18:05:09");
}

TEST(CloudValue, TimestampsTravelAsIsoTextAndOnlyThat) {
    // A leap day and a millisecond count below 100 exercise the calendar check and the zero
    // padding: 7 ms has to be written as ".007".
    const cloud::TimePoint t =
        sys_days{2024y / February / 29} + hours{23} + minutes{59} + seconds{58} + milliseconds{7};
    EXPECT_EQ(cloud::Timestamp(t), (Fields{{"$timestamp", "2024-02-29T23:59:58.007Z"}}));
    EXPECT_EQ(cloud::ReadTimestamp(cloud::Timestamp(t)), t);
    // The fraction is optional when parsing; without it the result lies exactly 7 ms before t.
    EXPECT_EQ(cloud::ParseIsoString("2024-02-29T23:59:58Z"), t - milliseconds{7});
    // In order: empty text, a leap day in a common year, no final "Z", a space in place of "T",
    // trailing characters, and month 13.
    for (const char* bad : {"", "2023-02-29T00:00:00Z", "2024-02-29T23:59:58.007", "2024-02-29 23:59:58Z",
                            "2024-02-29T23:59:58.007Zjunk", "2024-13-01T00:00:00Z"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(cloud::ParseIsoString(bad).has_value());
    }
    // An object counts as a timestamp only when "$timestamp" is its sole key, so an ordinary map
    // that happens to contain that key is not taken for a date.
    EXPECT_FALSE(cloud::ReadTimestamp(Fields{{"$timestamp", "2024-02-29T23:59:58Z"}, {"x", 1}}).has_value());
}

}  // namespace
}  // namespace sw
