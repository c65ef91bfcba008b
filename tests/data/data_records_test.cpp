/*
 * Checks the JSON text that the player's records are written as, the reader that takes such text
 * back, and the copy, compare and lookup methods on the records. The writing tests compare whole
 * strings, so key order and default values are pinned too. Bad input falls into two groups: a
 * wrong shape, a wrong type or an integer too wide for 32 bits throws PlayerDataFormatError, while
 * a stars count or play outside its allowed range is mended and logged as a warning. The tests
 * share no state, so each can run alone.
 */
#include "data/data_records.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/log.h"
#include "puzzle/guid.h"

namespace sw {
namespace {

using engine::LogCapture;
using engine::LogLevel;

// Takes plain numbers so that a play can be matched by eye with its JSON: Play(2, 3) is written as
// "m_playerAction":2,"m_playDirection":3. The casts do no range check, so callers must pass
// numbers that the enums have.
PlayerPlay Play(int action, int direction) {
    PlayerPlay play;
    play.m_playerAction = static_cast<PlayerAction>(action);
    play.m_playDirection = static_cast<Direction>(direction);
    return play;
}

// A new ThemeData makes up its own guid, so it is replaced here by a fixed one; otherwise the
// expected texts could not be written down.
std::shared_ptr<ThemeData> Theme(std::string guid) {
    auto theme = std::make_shared<ThemeData>();
    theme->m_guid = std::move(guid);
    return theme;
}

std::shared_ptr<PuzzleData> Puzzle(std::string guid) {
    auto puzzle = std::make_shared<PuzzleData>();
    puzzle->m_guid = std::move(guid);
    return puzzle;
}

// --- Exact texts -----------------------------------------------------------

TEST(DataRecordsJsonTest, EmptyRecordsHaveTheExactShapes) {
    // With no theme applied the writer gives an object of empty strings, not null. Its guid is
    // empty too, so the text can't come from simply writing a new ThemeData, which would carry a
    // fresh guid.
    EXPECT_EQ(
        ToJson(PlayerInfoData{}),
        R"({"m_appliedThemeData":{"m_guid":"","m_jsonZipped":"","m_creatorID":"","m_creatorName":"","m_creationTime":""}})");
    EXPECT_EQ(ToJson(PlayedPuzzlesDataDictionary{}), R"({"_keys":[],"_values":[]})");
    EXPECT_EQ(ToJson(PuzzlesCollection{}), R"({"m_puzzles":[]})");
    EXPECT_EQ(ToJson(ThemesCollection{}), R"({"m_themes":[]})");
    EXPECT_EQ(ToJson(Guids{}), R"({"m_guids":[]})");
}

TEST(DataRecordsJsonTest, FilledPlayerInfoAndThemes) {
    auto theme = Theme("3f2a9c1e-0000-4000-8000-000000000001");
    theme->m_jsonZipped = "QUJD";
    theme->m_creatorID = "user-1";
    theme->m_creatorName = "Ana \"Q\"";
    theme->m_creationTime = "03/07/2024 18:05:09";
    // Used in both expectations below, as a theme has to be written the same way whether it is
    // nested in the player info or listed in a collection.
    const std::string themeJson =
        R"({"m_guid":"3f2a9c1e-0000-4000-8000-000000000001","m_jsonZipped":"QUJD","m_creatorID":"user-1",)"
        R"("m_creatorName":"Ana \"Q\"","m_creationTime":"03/07/2024 18:05:09"})";

    PlayerInfoData info;
    info.m_appliedThemeData = theme;
    EXPECT_EQ(ToJson(info), R"({"m_appliedThemeData":)" + themeJson + "}");

    ThemesCollection themes;
    themes.m_themes = {theme, Theme("g2")};
    EXPECT_EQ(
        ToJson(themes),
        R"({"m_themes":[)" + themeJson +
            R"(,{"m_guid":"g2","m_jsonZipped":"","m_creatorID":"","m_creatorName":"","m_creationTime":""}]})");
}

TEST(DataRecordsJsonTest, FilledPlayedPuzzlesKeepInsertionOrder) {
    PlayedPuzzlesDataDictionary played;
    auto solved = std::make_shared<PlayedPuzzleData>();
    solved->m_solved = true;
    solved->m_starsCount = 3;
    solved->m_bestScore = 2;
    solved->m_playerPlays = {Play(0, 1), Play(2, 3)};
    solved->m_playerSolution = {Play(1, 0)};
    auto hinted = std::make_shared<PlayedPuzzleData>();
    hinted->m_usedHints = true;
    // "b-guid" goes in before "a-guid" on purpose: a container sorted by key would write them the
    // other way round and fail the comparison.
    played.Set("b-guid", solved);
    played.Set("a-guid", hinted);

    // The dictionary is written as two parallel lists, where the value at index i belongs to the
    // key at index i. Reordering one list without the other would give records to the wrong
    // puzzles.
    EXPECT_EQ(
        ToJson(played),
        R"({"_keys":["b-guid","a-guid"],"_values":[)"
        R"({"m_solved":true,"m_usedHints":false,"m_starsCount":3,"m_bestScore":2,)"
        R"("m_playerPlays":[{"m_playerAction":0,"m_playDirection":1},{"m_playerAction":2,"m_playDirection":3}],)"
        R"("m_playerSolution":[{"m_playerAction":1,"m_playDirection":0}]},)"
        R"({"m_solved":false,"m_usedHints":true,"m_starsCount":0,"m_bestScore":0,"m_playerPlays":[],"m_playerSolution":[]}]})");
}

TEST(DataRecordsJsonTest, FilledPuzzlesWriteANullSolutionAsAnEmptyList) {
    auto p1 = Puzzle("p1");
    p1->m_solution = std::vector<int32_t>{1, 23, 10};
    p1->m_obstaclesInfo = INT32_MIN;
    p1->m_size = 12;
    p1->m_jsonZipped = "Zm9v";
    p1->m_creatorID = "c1";
    p1->m_creatorName = "Bo";
    p1->m_creationTime = "12/18/2026 01:47:16";
    auto p2 = Puzzle("p2");  // m_solution stays null
    PuzzlesCollection puzzles;
    puzzles.m_puzzles = {p1, p2};

    // A null solution is written as [], and the reader turns [] into an empty list, so the
    // difference between null and empty does not survive a save and a load.
    EXPECT_EQ(
        ToJson(puzzles),
        R"({"m_puzzles":[{"m_guid":"p1","m_solution":[1,23,10],"m_obstaclesInfo":-2147483648,"m_size":12,)"
        R"("m_jsonZipped":"Zm9v","m_creatorID":"c1","m_creatorName":"Bo","m_creationTime":"12/18/2026 01:47:16"},)"
        R"({"m_guid":"p2","m_solution":[],"m_obstaclesInfo":0,"m_size":0,"m_jsonZipped":"","m_creatorID":"",)"
        R"("m_creatorName":"","m_creationTime":""}]})");
}

TEST(DataRecordsJsonTest, GuidsAndEscaping) {
    Guids guids;
    // Covers the three ways a character can be written: quotes, backslashes and control characters
    // are escaped, valid UTF-8 such as C3 A9 goes through as it is, and the byte FF, which can't
    // occur in UTF-8, becomes the replacement character EF BF BD.
    guids.m_guids = {"g1", "quote\" back\\ nl\n tab\t ctl\x01 \xC3\xA9", "bad\xFFutf8"};
    const std::string json = ToJson(guids);
    EXPECT_EQ(json,
              "{\"m_guids\":[\"g1\",\"quote\\\" back\\\\ nl\\n tab\\t ctl\\u0001 "
              "\xC3\xA9\",\"bad\xEF\xBF\xBDutf8\"]}");

    Guids back;
    FromJson(json, back);
    // Escaped text comes back byte for byte, but the invalid byte is lost for good: the
    // replacement character is what gets read.
    EXPECT_EQ(back.m_guids[1], guids.m_guids[1]);
    EXPECT_EQ(back.m_guids[2], "bad\xEF\xBF\xBDutf8");
}

// --- Reading ---------------------------------------------------------------

TEST(DataRecordsJsonTest, FilledRecordsRoundTrip) {
    PlayedPuzzlesDataDictionary played;
    for (int i = 0; i < 20; ++i) {
        auto record = std::make_shared<PlayedPuzzleData>();
        // The remainders keep stars in 0 to 3, actions in 0 to 2 and directions in 0 to 3, since
        // the reader would mend anything outside its range and break the round trip. For i = 7 the
        // record has 3 stars, best score 7 and the play (1, 3).
        record->m_starsCount = i % 4;
        record->m_bestScore = i;
        record->m_playerPlays = {Play(i % 3, i % 4)};
        played.Set(NewGuidString(), record);
    }
    PlayedPuzzlesDataDictionary back;
    FromJson(ToJson(played), back);
    // Has to stop the test on failure, because the loop below moves b along with a and checks only
    // a against its end.
    ASSERT_EQ(back.Count(), played.Count());
    auto b = back.begin();
    for (auto a = played.begin(); a != played.end(); ++a, ++b) {
        EXPECT_EQ(a->first, b->first);
        EXPECT_TRUE(a->second->Equals(b->second));
    }

    auto puzzle = Puzzle("p");
    puzzle->m_solution = std::vector<int32_t>{2, 13};
    puzzle->m_creatorName = "Zoë";
    PuzzlesCollection puzzles;
    puzzles.m_puzzles = {puzzle};
    PuzzlesCollection puzzlesBack;
    FromJson(ToJson(puzzles), puzzlesBack);
    // Comparing the two texts covers each field that is written, without needing an equality
    // operator on the collection.
    EXPECT_EQ(ToJson(puzzlesBack), ToJson(puzzles));
}

TEST(DataRecordsJsonTest, UnknownKeysAreIgnoredAndMissingKeysKeepDefaults) {
    PlayedPuzzlesDataDictionary played;
    FromJson(R"({"_keys":["g"],"_values":[{"m_starsCount":2,"future":{"x":[1,2]}}],"other":5})", played);
    ASSERT_EQ(played.Count(), 1u);
    const auto& record = *played.Find("g");
    EXPECT_EQ(record->m_starsCount, 2);
    EXPECT_FALSE(record->m_solved);
    EXPECT_TRUE(record->m_playerPlays.empty());

    PuzzlesCollection puzzles;
    FromJson(
        R"({"m_puzzles":[{"m_guid":"a"},{"m_guid":"b","m_solution":[]},{"m_guid":"c","m_solution":null}]})",
        puzzles);
    // The three puzzles differ only in how the solution is given: a missing key and an explicit
    // null both leave it null, while [] gives a list that exists but is empty.
    ASSERT_EQ(puzzles.m_puzzles.size(), 3u);
    EXPECT_FALSE(puzzles.m_puzzles[0]->m_solution.has_value());
    // The other side's reader makes an empty list of []; so do we.
    ASSERT_TRUE(puzzles.m_puzzles[1]->m_solution.has_value());
    EXPECT_TRUE(puzzles.m_puzzles[1]->m_solution->empty());
    EXPECT_FALSE(puzzles.m_puzzles[2]->m_solution.has_value());
    EXPECT_EQ(puzzles.m_puzzles[0]->m_creatorID, "");

    PlayerInfoData info;
    FromJson("{}", info);
    // A missing key leaves the pointer null, unlike the text written for an empty record, which
    // holds a theme object with empty strings.
    EXPECT_EQ(info.m_appliedThemeData, nullptr);

    Guids guids;
    // The second key shows that names are matched whole, not by prefix, and that the content under
    // an unknown key is not type checked.
    FromJson(R"({"m_guids":["x"],"m_guids_old":[1]})", guids);
    EXPECT_EQ(guids.m_guids, std::vector<std::string>{"x"});
}

TEST(DataRecordsJsonTest, TextsThatAreNotOurRecordsAreRefused) {
    struct Case {
        const char* record;
        const char* json;
    };
    // Each row breaks one rule. Two keys with one value can't be paired up. A bool is not taken
    // for a number, nor a number for a bool, and 1.5 is not rounded. 4294967296 is 2^32, which
    // would turn into 0 if it were cut to 32 bits, and -2147483649 is one below the smallest
    // 32-bit integer. Cut-off and empty texts are refused as well.
    const Case cases[] = {
        {"played", "not json"},
        {"played", "[]"},
        {"played", R"({"_keys":"a"})"},
        {"played", R"({"_keys":[1],"_values":[{}]})"},
        {"played", R"({"_keys":["a","b"],"_values":[{}]})"},
        {"played", R"({"_keys":["a"],"_values":[{"m_solved":1}]})"},
        {"played", R"({"_keys":["a"],"_values":[{"m_starsCount":"3"}]})"},
        {"played", R"({"_keys":["a"],"_values":[{"m_starsCount":1.5}]})"},
        {"played", R"({"_keys":["a"],"_values":[{"m_bestScore":4294967296}]})"},
        {"played", R"({"_keys":["a"],"_values":[{"m_bestScore":-2147483649}]})"},
        {"played", R"({"_keys":["a"],"_values":[{"m_playerPlays":[5]}]})"},
        {"played", R"({"_keys":["a"],"_values":[{"m_playerPlays":[{"m_playerAction":true}]}]})"},
        {"played", R"({"_keys":["a"],"_values":[7]})"},
        {"puzzles", R"({"m_puzzles":{}})"},
        {"puzzles", R"({"m_puzzles":[{"m_guid":5}]})"},
        {"puzzles", R"({"m_puzzles":[{"m_solution":["1"]}]})"},
        {"puzzles", R"({"m_puzzles":[{"m_size":99999999999}]})"},
        {"puzzles", R"({"m_puzzles":[)"},
        {"info", R"({"m_appliedThemeData":"x"})"},
        {"info", R"({"m_appliedThemeData":{"m_creatorName":[]}})"},
        {"themes", R"({"m_themes":[3]})"},
        {"guids", R"({"m_guids":[null]})"},
        {"guids", ""},
    };
    for (const Case& c : cases) {
        // Names the row in the failure message, as all rows share the one expectation at the end
        // of the loop.
        SCOPED_TRACE(std::string(c.record) + ": " + c.json);
        const std::string record = c.record;
        // Parses into a new object on each call, so nothing read from one row can affect the next.
        const std::function<void()> parse = [&] {
            if (record == "played") {
                PlayedPuzzlesDataDictionary d;
                FromJson(c.json, d);
            } else if (record == "puzzles") {
                PuzzlesCollection d;
                FromJson(c.json, d);
            } else if (record == "info") {
                PlayerInfoData d;
                FromJson(c.json, d);
            } else if (record == "themes") {
                ThemesCollection d;
                FromJson(c.json, d);
            } else {
                Guids d;
                FromJson(c.json, d);
            }
        };
        // An exception of an unrelated type fails here too, so even a plain syntax error such as
        // "not json" must reach the caller as PlayerDataFormatError.
        EXPECT_THROW(parse(), PlayerDataFormatError);
    }
}

TEST(DataRecordsJsonTest, IntegersAtThe32BitLimitsAreRead) {
    PuzzlesCollection puzzles;
    // The outermost values that still fit; the table above holds -2147483649, one step further,
    // which is refused.
    FromJson(R"({"m_puzzles":[{"m_obstaclesInfo":-2147483648,"m_size":2147483647}]})", puzzles);
    EXPECT_EQ(puzzles.m_puzzles[0]->m_obstaclesInfo, INT32_MIN);
    EXPECT_EQ(puzzles.m_puzzles[0]->m_size, INT32_MAX);
}

TEST(DataRecordsJsonTest, OutOfRangeValuesFromAHandWrittenFileAreMendedWithAWarning) {
    // Must exist before the parse, or the warnings would be logged with nothing to catch them.
    LogCapture log;
    PlayedPuzzlesDataDictionary played;
    FromJson(
        R"({"_keys":["hi","lo","act","dir"],"_values":[)"
        R"({"m_starsCount":9},{"m_starsCount":-4},)"
        R"({"m_solved":true,"m_playerPlays":[{"m_playerAction":0,"m_playDirection":1},{"m_playerAction":7,"m_playDirection":0}],)"
        R"("m_playerSolution":[{"m_playerAction":2,"m_playDirection":3}]},)"
        R"({"m_playerPlays":[{"m_playerAction":1,"m_playDirection":2}],"m_playerSolution":[{"m_playerAction":0,"m_playDirection":9}]}]})",
        played);

    // Stars are clamped to the nearest limit, 9 to 3 and -4 to 0, and the record is kept.
    EXPECT_EQ((*played.Find("hi"))->m_starsCount, 3);
    EXPECT_EQ((*played.Find("lo"))->m_starsCount, 0);

    const auto& act = *played.Find("act");
    EXPECT_TRUE(act->m_solved);
    // One invalid play empties its whole list, so the valid play before it goes as well. The other
    // list and the remaining fields of the record stay as read.
    EXPECT_TRUE(act->m_playerPlays.empty());
    EXPECT_EQ(act->m_playerSolution, (std::vector<PlayerPlay>{Play(2, 3)}));

    const auto& dir = *played.Find("dir");
    EXPECT_EQ(dir->m_playerPlays, (std::vector<PlayerPlay>{Play(1, 2)}));
    EXPECT_TRUE(dir->m_playerSolution.empty());

    // One warning for each mended value: two stars counts and two play lists.
    EXPECT_EQ(log.Count(LogLevel::Warning), 4u);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Played puzzle hi: stars count 9"));
    // Plays are numbered from 0 in the message, so play 1 is the second in the list.
    EXPECT_TRUE(log.Contains(LogLevel::Warning,
                             "Played puzzle act: m_playerPlays holds an invalid play 1 (action 7"));
    EXPECT_TRUE(
        log.Contains(LogLevel::Warning, "Played puzzle dir: m_playerSolution holds an invalid play 0"));
}

// --- Record operations -----------------------------------------------------

TEST(PlayedPuzzleDataTest, GetCopyOwnsItsLists) {
    PlayedPuzzleData original;
    original.m_playerPlays = {Play(0, 0)};
    original.m_playerSolution = {Play(1, 1)};
    auto copy = original.GetCopy();
    EXPECT_TRUE(copy->Equals(&original));
    // Growing one list of the copy and clearing the other would show up in the original if the two
    // records shared storage.
    copy->m_playerPlays.push_back(Play(2, 2));
    copy->m_playerSolution.clear();
    EXPECT_EQ(original.m_playerPlays.size(), 1u);
    EXPECT_EQ(original.m_playerSolution.size(), 1u);
}

TEST(PlayedPuzzleDataTest, EqualsComparesEveryFieldAndEveryPlay) {
    PlayedPuzzleData base;
    base.m_bestScore = 4;
    base.m_playerPlays = {Play(0, 1), Play(1, 2)};
    base.m_playerSolution = {Play(2, 3)};

    // Equals is called with raw pointers and with shared_ptr, and a bare nullptr would fit both,
    // so the cast picks the raw pointer.
    EXPECT_FALSE(base.Equals(static_cast<const PlayedPuzzleData*>(nullptr)));
    EXPECT_TRUE(base.Equals(base.GetCopy()));

    // Each entry changes a single thing, and the new value must differ from the one in base, as
    // with the best score going from 4 to 5. A field added to the record needs an entry here, or a
    // comparison that skips it would go unnoticed.
    const std::vector<std::function<void(PlayedPuzzleData&)>> changes = {
        [](PlayedPuzzleData& d) { d.m_solved = true; },
        [](PlayedPuzzleData& d) { d.m_usedHints = true; },
        [](PlayedPuzzleData& d) { d.m_starsCount = 1; },
        [](PlayedPuzzleData& d) { d.m_bestScore = 5; },
        [](PlayedPuzzleData& d) { d.m_playerPlays.pop_back(); },
        [](PlayedPuzzleData& d) { d.m_playerPlays[1].m_playerAction = PlayerAction::Pull; },
        [](PlayedPuzzleData& d) { d.m_playerPlays[0].m_playDirection = Direction::Left; },
        [](PlayedPuzzleData& d) { d.m_playerSolution.push_back(Play(0, 0)); },
        [](PlayedPuzzleData& d) { d.m_playerSolution[0].m_playDirection = Direction::Up; },
    };
    for (size_t i = 0; i < changes.size(); ++i) {
        SCOPED_TRACE(i);
        // Starts from a new copy each time, so that the changes don't add up and one detected
        // difference can't hide another that is missed.
        auto changed = base.GetCopy();
        changes[i](*changed);
        EXPECT_FALSE(base.Equals(changed));
        // Asked in both directions because a comparison that walks only its own list would miss
        // extra plays at the end of the other one.
        EXPECT_FALSE(changed->Equals(&base));
    }
}

TEST(CollectionsTest, TryGetFindsTheFirstRecordWithExactlyThatGuid) {
    PuzzlesCollection puzzles;
    auto first = Puzzle("abc");
    // Two records share the guid "abc"; the pointer comparison below tells them apart and shows
    // that the stored record is handed out, not a copy.
    puzzles.m_puzzles = {Puzzle("x"), first, Puzzle("abc")};
    std::shared_ptr<PuzzleData> found;
    ASSERT_TRUE(puzzles.TryGetPuzzle("abc", found));
    EXPECT_EQ(found, first);
    EXPECT_FALSE(puzzles.TryGetPuzzle("ABC", found));
    // found still held the first record from the successful lookup, so a failed one has to reset
    // it to null.
    EXPECT_EQ(found, nullptr);

    ThemesCollection themes;
    auto theme = Theme("t");
    themes.m_themes = {theme, Theme("t")};
    std::shared_ptr<ThemeData> foundTheme;
    ASSERT_TRUE(themes.TryGetTheme("t", foundTheme));
    EXPECT_EQ(foundTheme, theme);
    // The trailing space must not be trimmed away: guids are compared exactly, in case as well as
    // in length.
    EXPECT_FALSE(themes.TryGetTheme("t ", foundTheme));
    EXPECT_EQ(foundTheme, nullptr);
}

TEST(ThemeDataTest, NewRecordHasAFreshGuidAndNoTheme) {
    ThemeData a;
    ThemeData b;
    EXPECT_TRUE(IsGuidString(a.m_guid)) << a.m_guid;
    EXPECT_NE(a.m_guid, b.m_guid);
    EXPECT_TRUE(a.m_jsonZipped.empty());
    EXPECT_TRUE(a.m_creatorID.empty());
    // The short ID is "#" and the first eight characters, so a guid starting with 3f2a9c1e- gives
    // #3f2a9c1e.
    EXPECT_EQ(a.GetShortID(), "#" + a.m_guid.substr(0, 8));
}

}  // namespace
}  // namespace sw
