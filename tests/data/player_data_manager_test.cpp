/*
 * Exercises the player's saved records end to end: what lands in the data folder, when the stored
 * version counter moves, what a restart reads back, and which played-puzzle records reach the
 * online service. Tests change records through the manager returned by Start(), or through its
 * data holders followed by Save(), then compare memory, file text and the settings key. A second
 * Start() in the same test stands for the next run of the game, reading the same folder and
 * settings. Tests that need a game mode or an online user add those components to the world before
 * calling Start().
 */
#include "data/player_data_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "data/game_manager.h"
#include "data_test_support.h"
#include "online/firebase_manager.h"
#include "platform/engine/log.h"
#include "platform/engine/settings_store.h"
#include "puzzle/string_zipper.h"

namespace sw {
namespace {

using engine::LogCapture;
using testing::PlayerDataTest;

// The integers are cast to the enums unchecked and come back as plain numbers in the stored JSON:
// Play(0, 1) is written as m_playerAction 0 and m_playDirection 1.
PlayerPlay Play(int action, int direction) {
    PlayerPlay play;
    play.m_playerAction = static_cast<PlayerAction>(action);
    play.m_playDirection = static_cast<Direction>(direction);
    return play;
}

// A failed read becomes a visible marker instead of an exception, so a comparison with the
// expected text fails and shows why.
std::string ReadText(const std::filesystem::path& path) {
    auto text = engine::files::ReadFile(path);
    return text ? *text : std::string("<missing>");
}

// Takes the data name without its prefix, so "PlayedPuzzles" reads PlayerData_PlayedPuzzles. The
// stored text must be in compressed form, since it is unzipped before it is returned.
std::string FileJson(const testing::TempDataFolder& folder, const std::string& dataName) {
    return StringZipper::UnzipString(ReadText(folder.File("PlayerData_" + dataName)));
}

// Reads the settings store directly rather than the manager's own value, so a test can tell a
// version that was written from one that only changed in memory. The fallback of -1 marks an
// absent key and cannot be mistaken for 0, the version a first start reports.
int StoredVersion() {
    return engine::Settings().GetInt(PlayerDataManager::DATA_FILES_VERSION_KEY, -1);
}

TEST_F(PlayerDataTest, FirstStartCreatesElevenCompressedEmptyFilesWithoutAVersionChange) {
    Start();
    // An applied theme that was never chosen is stored as an object with empty strings, not as
    // null or a missing key.
    const std::string info =
        R"({"m_appliedThemeData":{"m_guid":"","m_jsonZipped":"","m_creatorID":"","m_creatorName":"","m_creationTime":""}})";
    // These strings pin key names, key order and spacing, because they are compressed below and
    // compared with the file character by character. Renaming or reordering a serialized field
    // breaks this test, and with it the match with files already stored.
    const std::pair<const char*, std::string> expected[] = {
        {"PlayerInfo", info},
        {"PlayedPuzzles", R"({"_keys":[],"_values":[]})"},
        {"CreatedPuzzles", R"({"m_puzzles":[]})"},
        {"SubmittedPuzzles", R"({"m_puzzles":[]})"},
        {"LibraryPuzzles", R"({"m_puzzles":[]})"},
        {"LikedPuzzles", R"({"m_guids":[]})"},
        {"CreatedThemes", R"({"m_themes":[]})"},
        {"SubmittedThemes", R"({"m_themes":[]})"},
        {"LibraryThemes", R"({"m_themes":[]})"},
        {"LikedThemes", R"({"m_guids":[]})"},
        {"FinishedTutorials", R"({"m_guids":[]})"},
    };
    std::set<std::string> names;
    for (const auto& [name, json] : expected) {
        SCOPED_TRACE(name);
        names.insert(std::string("PlayerData_") + name);
        EXPECT_EQ(ReadText(m_folder.File(std::string("PlayerData_") + name)), StringZipper::ZipString(json));
    }
    // Comparing the whole set of names also catches surplus files, such as a temporary one left
    // behind by a save.
    EXPECT_EQ(m_folder.Names(), names);
    EXPECT_EQ(PlayerDataManager::DataFilesVersion(), 0);
    EXPECT_EQ(PlayerDataManager::Instance, m_manager);

    // FileContent is what the cloud upload sends: the text on disk.
    EXPECT_EQ(m_manager->m_playedPuzzlesData.FileContent(),
              ReadText(m_folder.File("PlayerData_PlayedPuzzles")));
    EXPECT_EQ(m_manager->m_finishedTutorialsData.Path(), m_folder.File("PlayerData_FinishedTutorials"));
}

TEST_F(PlayerDataTest, VersionIsReadAtStartAndEveryAssignmentWritesTheKey) {
    // The key has to be set before Start(), because the manager picks the version up when it
    // starts.
    engine::Settings().SetInt(PlayerDataManager::DATA_FILES_VERSION_KEY, 5);
    PlayerDataManager& data = Start();
    EXPECT_EQ(PlayerDataManager::DataFilesVersion(), 5);

    data.m_likedPuzzlesData.GetData().m_guids.push_back("g");
    // The argument decides whether the save counts as a new version: true takes 5 to 6 and stores
    // it, while the false below writes the file and leaves 6 in place.
    ASSERT_TRUE(data.m_likedPuzzlesData.Save(true));
    EXPECT_EQ(PlayerDataManager::DataFilesVersion(), 6);
    EXPECT_EQ(StoredVersion(), 6);
    ASSERT_TRUE(data.m_likedPuzzlesData.Save(false));
    EXPECT_EQ(StoredVersion(), 6);
    PlayerDataManager::SetDataFilesVersion(9);
    EXPECT_EQ(StoredVersion(), 9);
}

TEST_F(PlayerDataTest, FirstPlayedRecordStaysInMemoryAndAReplacementIsSaved) {
    PlayerDataManager& data = Start();
    const std::string emptyFile = ReadText(m_folder.File("PlayerData_PlayedPuzzles"));
    PuzzleData puzzle;

    auto started = std::make_shared<PlayedPuzzleData>();
    // The first record for a guid is only kept in memory: the file still holds the empty
    // dictionary and the version stays 0. A record that replaces an existing one is what triggers
    // a save.
    data.SetPlayedPuzzleData(puzzle, started);
    EXPECT_EQ(data.GetPlayedPuzzleData(puzzle.m_guid), started);  // the object itself
    EXPECT_EQ(ReadText(m_folder.File("PlayerData_PlayedPuzzles")), emptyFile);
    EXPECT_EQ(PlayerDataManager::DataFilesVersion(), 0);

    // The changes go into a copy because the manager holds the started object itself. Editing that
    // one in place would alter the stored record before the replacement is handed in.
    auto solved = started->GetCopy();
    solved->m_solved = true;
    solved->m_starsCount = 2;
    solved->m_bestScore = 3;
    solved->m_playerSolution = {Play(0, 1), Play(1, 2), Play(2, 3)};
    data.SetPlayedPuzzleData(puzzle, solved);
    EXPECT_EQ(data.GetPlayedPuzzleData(puzzle.m_guid), solved);
    EXPECT_EQ(PlayerDataManager::DataFilesVersion(), 1);
    EXPECT_EQ(StoredVersion(), 1);
    // The dictionary is stored as two parallel arrays, so the guid at _keys[0] belongs to the
    // record at _values[0]. Lists that were left empty, like m_playerPlays here, are still
    // written.
    EXPECT_EQ(
        FileJson(m_folder, "PlayedPuzzles"),
        R"({"_keys":[")" + puzzle.m_guid +
            R"("],"_values":[{"m_solved":true,"m_usedHints":false,"m_starsCount":2,"m_bestScore":3,"m_playerPlays":[],)"
            R"("m_playerSolution":[{"m_playerAction":0,"m_playDirection":1},{"m_playerAction":1,"m_playDirection":2},)"
            R"({"m_playerAction":2,"m_playDirection":3}]}]})");
    EXPECT_EQ(data.GetPlayedPuzzleData("not-there"), nullptr);
}

// Saves go through the data's writer, off the frame: saves of one file that
// queue up end with the newest record, FileContent is the file's bytes, and
// those are the bytes a direct save writes (stored files and the cloud copy
// depend on them).
TEST_F(PlayerDataTest, BackgroundSavesWriteTheNewestRecordWithTheBytesOfADirectSave) {
    PlayerDataManager& data = Start();
    auto& played = data.m_playedPuzzlesData;
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 40; ++i) {
            auto record = std::make_shared<PlayedPuzzleData>();
            // Every round gives a guid a different score, so a file from an older round cannot
            // pass for the newest: guid-7 gets 7, then 107, then 207.
            record->m_bestScore = round * 100 + i;
            record->m_playerPlays = {Play(i % 3, round % 4)};
            played.GetData().Set("guid-" + std::to_string(i), record);
        }
        ASSERT_TRUE(played.Save(true));
    }
    // The version counts calls to Save(true), not writes to disk, so three rounds give 3 even if
    // queued saves of the same file are merged.
    EXPECT_EQ(PlayerDataManager::DataFilesVersion(), 3);
    const std::string expected = StringZipper::ZipString(ToJson(played.GetData()));
    EXPECT_EQ(played.FileContent(), expected);
    EXPECT_EQ(ReadText(m_folder.File("PlayerData_PlayedPuzzles")), expected);

    // A separate holder with its own data name writes the same dictionary to PlayerData_Direct,
    // which gives a second file to compare without touching the first.
    PlayerDataSaveLoad<PlayedPuzzlesDataDictionary> direct("Direct", true);
    direct.GetData() = played.GetData();
    ASSERT_TRUE(direct.Save(false));
    EXPECT_EQ(ReadText(m_folder.File("PlayerData_Direct")), expected);

    // The last save before the run ends is on disk for the next start.
    played.GetData().Find("guid-7")->get()->m_bestScore = 7777;
    ASSERT_TRUE(played.Save(true));
    // No flush comes between the save and this restart, so ending the previous run has to get the
    // pending record onto disk.
    PlayerDataManager& again = Start();
    EXPECT_EQ(again.GetPlayedPuzzleData("guid-7")->m_bestScore, 7777);
    EXPECT_EQ(again.m_playedPuzzlesData.FileContent(),
              StringZipper::ZipString(ToJson(again.m_playedPuzzlesData.GetData())));
}

TEST_F(PlayerDataTest, PlayedRecordsKeepTheirOrderAcrossARestart) {
    PlayerDataManager& data = Start();
    std::vector<std::string> guids;
    for (int i = 0; i < 12; ++i) {
        PuzzleData puzzle;
        guids.push_back(puzzle.m_guid);
        // Each of these is the first record for its guid and therefore stays in memory. The
        // replacement further down is what requests the save that carries all twelve to disk.
        data.SetPlayedPuzzleData(puzzle, std::make_shared<PlayedPuzzleData>());
    }
    // Replacing an early record must not move it to the end.
    PuzzleData third;
    // Borrowing the guid makes this puzzle address the existing entry, since records are looked up
    // by guid and not by puzzle object.
    third.m_guid = guids[2];
    auto record = std::make_shared<PlayedPuzzleData>();
    record->m_starsCount = 1;
    data.SetPlayedPuzzleData(third, record);

    PlayerDataManager& restarted = Start();
    std::vector<std::string> read;
    // Iteration has to follow insertion order, both in memory and after reading the stored arrays
    // back, or this list would differ from the guids as they were added.
    for (const auto& [guid, played] : restarted.m_playedPuzzlesData.GetData()) read.push_back(guid);
    EXPECT_EQ(read, guids);
    EXPECT_EQ(restarted.GetPlayedPuzzleData(guids[2])->m_starsCount, 1);
}

TEST_F(PlayerDataTest, AddingToALibraryTwiceChangesNothingTheSecondTime) {
    PlayerDataManager& data = Start();
    auto older = std::make_shared<PuzzleData>();
    auto newer = std::make_shared<PuzzleData>();
    ASSERT_TRUE(data.AddPuzzleToLibrary(older));
    ASSERT_TRUE(data.AddPuzzleToLibrary(newer));
    EXPECT_EQ(PlayerDataManager::DataFilesVersion(), 2);
    const std::string file = ReadText(m_folder.File("PlayerData_LibraryPuzzles"));

    // Duplicates are recognised by guid, so a different object with the same guid is refused just
    // like the same object added again. A refusal returns false and leaves both the version and
    // the file alone.
    auto sameGuid = std::make_shared<PuzzleData>();
    sameGuid->m_guid = older->m_guid;
    EXPECT_FALSE(data.AddPuzzleToLibrary(sameGuid));
    EXPECT_FALSE(data.AddPuzzleToLibrary(newer));
    EXPECT_EQ(PlayerDataManager::DataFilesVersion(), 2);
    EXPECT_EQ(ReadText(m_folder.File("PlayerData_LibraryPuzzles")), file);
    const auto& puzzles = data.m_libraryPuzzlesData.GetData().m_puzzles;
    ASSERT_EQ(puzzles.size(), 2u);
    EXPECT_EQ(puzzles[0], newer);  // newest first
    EXPECT_EQ(puzzles[1], older);

    auto theme = std::make_shared<ThemeData>();
    ASSERT_TRUE(data.AddThemeToLibrary(theme));
    EXPECT_FALSE(data.AddThemeToLibrary(theme));
    // Two puzzles and one theme were accepted, which makes 3. The refused additions do not count.
    EXPECT_EQ(PlayerDataManager::DataFilesVersion(), 3);
    EXPECT_EQ(data.m_libraryThemesData.GetData().m_themes.size(), 1u);
}

TEST_F(PlayerDataTest, RestartFromDiskFindsEverythingAgain) {
    PlayerDataManager& data = Start();
    auto theme = std::make_shared<ThemeData>();
    theme->m_jsonZipped = "QkFE";
    theme->m_creatorName = "Ana";
    data.m_playerInfoData.GetData().m_appliedThemeData = theme;
    data.m_playerInfoData.Save(true);

    auto created = std::make_shared<PuzzleData>();
    created->m_solution = std::vector<int32_t>{1, 12, 23};
    created->m_size = 9;
    data.m_createdPuzzlesData.GetData().m_puzzles.push_back(created);
    data.m_createdPuzzlesData.Save(true);
    auto library = std::make_shared<PuzzleData>();
    library->m_creatorID = "someone";
    data.AddPuzzleToLibrary(library);
    auto createdTheme = std::make_shared<ThemeData>();
    data.m_createdThemesData.GetData().m_themes.push_back(createdTheme);
    data.m_createdThemesData.Save(true);
    data.AddThemeToLibrary(std::make_shared<ThemeData>());
    data.m_likedPuzzlesData.GetData().m_guids.push_back(library->m_guid);
    data.m_likedPuzzlesData.Save(true);
    data.m_finishedTutorialsData.GetData().m_guids.push_back("tutorial-1");
    data.m_finishedTutorialsData.Save(true);
    PuzzleData played;
    auto record = std::make_shared<PlayedPuzzleData>();
    record->m_solved = true;
    record->m_starsCount = 3;
    record->m_playerSolution = {Play(2, 3)};
    data.SetPlayedPuzzleData(played, record);
    // Needed because the record above is the first for its puzzle and SetPlayedPuzzleData does not
    // save such a record by itself.
    data.m_playedPuzzlesData.Save(true);
    const int version = PlayerDataManager::DataFilesVersion();
    // One step for each counted save: player info, created puzzles, library puzzle, created theme,
    // library theme, liked puzzles, finished tutorials and played puzzles. The two library
    // additions save on their own, and SetPlayedPuzzleData adds nothing here.
    EXPECT_EQ(version, 8);

    // Snapshot of every file's text, then a fresh start from disk.
    std::vector<std::string> before;
    for (const auto& name : m_folder.Names()) before.push_back(ReadText(m_folder.File(name)));
    PlayerDataManager& again = Start();
    std::vector<std::string> after;
    for (const auto& name : m_folder.Names()) after.push_back(ReadText(m_folder.File(name)));
    // The names come in sorted order, so equal positions mean the same file. A start that rewrote
    // a file differently, or added or removed one, would show up here.
    EXPECT_EQ(after, before);
    EXPECT_EQ(PlayerDataManager::DataFilesVersion(), version);

    ASSERT_NE(again.m_playerInfoData.GetData().m_appliedThemeData, nullptr);
    EXPECT_EQ(again.m_playerInfoData.GetData().m_appliedThemeData->m_guid, theme->m_guid);
    EXPECT_EQ(again.m_playerInfoData.GetData().m_appliedThemeData->m_creatorName, "Ana");
    std::shared_ptr<PuzzleData> found;
    // Asserted rather than expected, because found is dereferenced right after and would still be
    // null if the lookup failed.
    ASSERT_TRUE(again.m_createdPuzzlesData.GetData().TryGetPuzzle(created->m_guid, found));
    EXPECT_EQ(found->m_solution, created->m_solution);
    EXPECT_EQ(found->m_size, 9);
    ASSERT_TRUE(again.m_libraryPuzzlesData.GetData().TryGetPuzzle(library->m_guid, found));
    EXPECT_EQ(found->m_creatorID, "someone");
    std::shared_ptr<ThemeData> foundTheme;
    EXPECT_TRUE(again.m_createdThemesData.GetData().TryGetTheme(createdTheme->m_guid, foundTheme));
    EXPECT_EQ(again.m_libraryThemesData.GetData().m_themes.size(), 1u);
    EXPECT_EQ(again.m_likedPuzzlesData.GetData().m_guids, std::vector<std::string>{library->m_guid});
    EXPECT_EQ(again.m_finishedTutorialsData.GetData().m_guids, std::vector<std::string>{"tutorial-1"});
    // Compares contents, since the record read from disk is a new object and the pointers differ.
    EXPECT_TRUE(again.GetPlayedPuzzleData(played.m_guid)->Equals(record));
}

// --- The cloud report of a played record ------------------------------------

struct ReportCase {
    // Becomes part of the generated test name, so it must be unique within the suite and made of
    // letters, digits or underscores.
    const char* name;
    GameManager::GameMode mode;
    bool signedIn;
    bool ownPuzzle;
    // When false, no earlier record is stored and the two old values below are ignored.
    bool hadRecord;
    bool oldUsedHints;
    int oldStars;
    bool newUsedHints;
    int newStars;
    bool reported;
};

// GoogleTest finds this overload by argument type and prints the case name instead of a dump of
// the struct's bytes.
void PrintTo(const ReportCase& c, std::ostream* os) {
    *os << c.name;
}

class PlayedPuzzleReportTest : public PlayerDataTest, public ::testing::WithParamInterface<ReportCase> {};

// A record is sent when a user is signed in, the mode is OnlinePuzzles or PuzzlesLibrary, and the
// puzzle was created by someone else. On top of that it must be the first record for the puzzle,
// use hints where the old one did not, or have more stars than the old one.
TEST_P(PlayedPuzzleReportTest, ReportsOnlyWhenTheRecordQualifies) {
    const ReportCase& c = GetParam();
    auto* game = m_runtime->GetWorld().CreateGameObject("Game")->AddComponent<GameManager>();
    game->m_currentGameMode = c.mode;
    auto* firebase = m_runtime->GetWorld().CreateGameObject("Firebase")->AddComponent<FirebaseManager>();
    // Signed out means the service component exists but has no user. The case with no component at
    // all has its own test further down.
    if (c.signedIn)
        firebase->SetSignedInUser("me");
    PlayerDataManager& data = Start();

    PuzzleData puzzle;
    puzzle.m_creatorID = c.ownPuzzle ? "me" : "someone-else";
    if (c.hadRecord) {
        auto old = std::make_shared<PlayedPuzzleData>();
        old->m_usedHints = c.oldUsedHints;
        old->m_starsCount = c.oldStars;
        // The old record goes straight into the dictionary, not through SetPlayedPuzzleData, so
        // preparing the case cannot send a report of its own.
        data.m_playedPuzzlesData.GetData().Set(puzzle.m_guid, old);
    }
    auto record = std::make_shared<PlayedPuzzleData>();
    // Solved follows from the stars, so the first-record cases with 0 stars also show that an
    // unsolved puzzle is reported.
    record->m_solved = c.newStars > 0;
    record->m_usedHints = c.newUsedHints;
    record->m_starsCount = c.newStars;
    LogCapture log;
    data.SetPlayedPuzzleData(puzzle, record);

    if (!c.reported) {
        EXPECT_TRUE(firebase->SentPlayedPuzzles().empty());
        return;
    }
    // Asserted because the first element is read next. The exact count also catches a record being
    // sent twice.
    ASSERT_EQ(firebase->SentPlayedPuzzles().size(), 1u);
    const auto& sent = firebase->SentPlayedPuzzles()[0];
    EXPECT_EQ(sent.m_userId, "me");
    EXPECT_EQ(sent.m_puzzleGuid, puzzle.m_guid);
    EXPECT_EQ(sent.m_usedHints, c.newUsedHints);
    EXPECT_EQ(sent.m_solved, c.newStars > 0);
    EXPECT_EQ(sent.m_starsCount, c.newStars);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "played puzzle " + puzzle.m_guid + " reported"));
}

using Mode = GameManager::GameMode;
// The star cases fix the comparison as strictly greater: 1 to 3 is sent, 2 to 2 and 3 to 1 are
// not. HintsDroppedMoreStarsStill shows that the conditions are alternatives: going from 0 to 1
// star is enough even though hints went from used to unused.
INSTANTIATE_TEST_SUITE_P(
    Conditions, PlayedPuzzleReportTest,
    ::testing::Values(
        //          name                mode                 in    own    had    oldH   oldS newH   newS sent
        ReportCase{"OnlineFirstRecord", Mode::OnlinePuzzles, true, false, false, false, 0, false, 0, true},
        ReportCase{"LibraryFirstRecord", Mode::PuzzlesLibrary, true, false, false, false, 0, false, 0, true},
        ReportCase{"NormalPuzzles", Mode::NormalPuzzles, true, false, false, false, 0, false, 0, false},
        ReportCase{"CreatedPuzzles", Mode::CreatedPuzzles, true, false, false, false, 0, false, 0, false},
        ReportCase{"SubmittedPuzzles", Mode::SubmittedPuzzles, true, false, false, false, 0, false, 0, false},
        ReportCase{"SignedOut", Mode::OnlinePuzzles, false, false, false, false, 0, false, 0, false},
        ReportCase{"OwnPuzzle", Mode::OnlinePuzzles, true, true, false, false, 0, false, 0, false},
        ReportCase{"HintsNowUsed", Mode::OnlinePuzzles, true, false, true, false, 2, true, 2, true},
        ReportCase{"HintsAlreadyUsed", Mode::OnlinePuzzles, true, false, true, true, 2, true, 2, false},
        ReportCase{"MoreStars", Mode::PuzzlesLibrary, true, false, true, false, 1, false, 3, true},
        ReportCase{"SameStars", Mode::PuzzlesLibrary, true, false, true, false, 2, false, 2, false},
        ReportCase{"FewerStars", Mode::OnlinePuzzles, true, false, true, false, 3, false, 1, false},
        ReportCase{"HintsDroppedMoreStarsStill", Mode::OnlinePuzzles, true, false, true, true, 0, false, 1,
                   true},
        ReportCase{"OwnPuzzleMoreStars", Mode::PuzzlesLibrary, true, true, true, false, 0, false, 3, false}),
    [](const ::testing::TestParamInfo<ReportCase>& info) { return std::string(info.param.name); });

TEST_F(PlayerDataTest, WithoutAnOnlineServiceNothingIsReported) {
    auto* game = m_runtime->GetWorld().CreateGameObject("Game")->AddComponent<GameManager>();
    // This mode would qualify for a report, so the absent service component is the only thing that
    // prevents one. The call must still return normally and keep the record.
    game->m_currentGameMode = GameManager::GameMode::OnlinePuzzles;
    PlayerDataManager& data = Start();
    PuzzleData puzzle;
    data.SetPlayedPuzzleData(puzzle, std::make_shared<PlayedPuzzleData>());
    EXPECT_NE(data.GetPlayedPuzzleData(puzzle.m_guid), nullptr);
}

TEST_F(PlayerDataTest, UploadEntryPointSendsTheTextOnDisk) {
    auto* firebase = m_runtime->GetWorld().CreateGameObject("Firebase")->AddComponent<FirebaseManager>();
    PlayerDataManager& data = Start();
    data.m_likedThemesData.GetData().m_guids.push_back("t");
    data.m_likedThemesData.Save(true);
    // Called straight after the save without a flush, so the upload has to carry the new liked
    // theme and not the text from before it.
    firebase->SavePlayerDataFilesOnFirestore();
    ASSERT_EQ(firebase->DataFilesUploads().size(), 1u);
    const auto& upload = firebase->DataFilesUploads()[0];
    EXPECT_EQ(upload.m_dataFilesVersion, 1);
    // All eleven records are uploaded, including those this test never changed. The field keys are
    // the data names with a lower-case first letter and no prefix, as in likedThemes for
    // PlayerData_LikedThemes.
    EXPECT_EQ(upload.m_fields.size(), 11u);
    EXPECT_EQ(upload.m_fields.at("likedThemes"), ReadText(m_folder.File("PlayerData_LikedThemes")));
    EXPECT_EQ(upload.m_fields.at("playerInfo"), ReadText(m_folder.File("PlayerData_PlayerInfo")));
}

}  // namespace
}  // namespace sw
