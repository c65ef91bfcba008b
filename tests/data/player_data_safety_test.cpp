// What happens to the player's files when something goes wrong: a file that
// cannot be read, a write that fails, a process killed in the middle of a save,
// a broken text from the cloud. In every case the old bytes survive.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>

#include "data/player_data_manager.h"
#include "data_test_support.h"
#include "platform/engine/log.h"
#include "puzzle/guid.h"
#include "puzzle/string_zipper.h"

namespace sw {
namespace {

namespace fs = std::filesystem;
using engine::LogCapture;
using engine::LogLevel;
using testing::PlayerDataTest;
using testing::TempDataFolder;

std::string ReadText(const fs::path& path) {
    auto text = engine::files::ReadFile(path);
    return text ? *text : std::string("<missing>");
}

void WriteText(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

std::map<std::string, std::string> FolderContents(const TempDataFolder& folder) {
    std::map<std::string, std::string> contents;
    for (const auto& name : folder.Names()) {
        const fs::path path = folder.File(name);
        contents[name] = fs::is_directory(path) ? std::string("<dir>") : ReadText(path);
    }
    return contents;
}

struct CorruptCase {
    const char* name;
    const char* dataName;
    std::string bytes;  // unused for the directory case
    bool directory = false;
};

void PrintTo(const CorruptCase& c, std::ostream* os) {
    *os << c.name;
}

class CorruptFileTest : public PlayerDataTest, public ::testing::WithParamInterface<CorruptCase> {};

TEST_P(CorruptFileTest, OnlyTheBrokenFileIsSetAsideWithItsBytesIntact) {
    const CorruptCase& c = GetParam();
    // A first run with some data in every file.
    {
        PlayerDataManager& data = Start();
        data.m_likedPuzzlesData.GetData().m_guids = {"liked"};
        data.m_likedPuzzlesData.Save(true);
        data.m_createdPuzzlesData.GetData().m_puzzles.push_back(std::make_shared<PuzzleData>());
        data.m_createdPuzzlesData.Save(true);
        PuzzleData puzzle;
        data.SetPlayedPuzzleData(puzzle, std::make_shared<PlayedPuzzleData>());
        data.m_playedPuzzlesData.Save(true);
        Stop();
    }
    const std::string fileName = std::string("PlayerData_") + c.dataName;
    const fs::path broken = m_folder.File(fileName);
    if (c.directory) {
        fs::remove(broken);
        fs::create_directory(broken);
        WriteText(broken / "inside", "kept");
    } else {
        WriteText(broken, c.bytes);
    }
    auto before = FolderContents(m_folder);
    const int version = PlayerDataManager::DataFilesVersion();

    LogCapture log;
    PlayerDataManager& data = Start();

    // Exactly one new name: the broken file, under its set-aside name.
    auto after = FolderContents(m_folder);
    std::string asideName;
    for (const auto& [name, text] : after) {
        if (!before.count(name)) {
            EXPECT_TRUE(asideName.empty()) << "second new file " << name;
            asideName = name;
        }
    }
    ASSERT_FALSE(asideName.empty());
    const std::string prefix = fileName + ".corrupt-";
    ASSERT_EQ(asideName.rfind(prefix, 0), 0u) << asideName;
    const std::string stamp = asideName.substr(prefix.size());
    ASSERT_EQ(stamp.size(), 16u) << stamp;  // YYYYMMDDTHHMMSSZ
    EXPECT_EQ(stamp[8], 'T');
    EXPECT_EQ(stamp[15], 'Z');
    if (c.directory) {
        EXPECT_EQ(ReadText(m_folder.File(asideName) / "inside"), "kept");
    } else {
        EXPECT_EQ(after[asideName], c.bytes);
    }

    // The broken file now holds the empty record; every other file is as it was.
    for (const auto& [name, text] : before) {
        if (name == fileName)
            continue;
        EXPECT_EQ(after[name], text) << name;
    }
    EXPECT_FALSE(fs::is_directory(broken));
    EXPECT_NO_THROW((void)StringZipper::UnzipString(after[fileName]));
    EXPECT_EQ(PlayerDataManager::DataFilesVersion(), version);
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, std::string("Player data ") + c.dataName + " is unreadable"));

    // The other records were read as usual.
    if (std::string(c.dataName) != "LikedPuzzles") {
        EXPECT_EQ(data.m_likedPuzzlesData.GetData().m_guids, std::vector<std::string>{"liked"});
    }
    if (std::string(c.dataName) != "CreatedPuzzles") {
        EXPECT_EQ(data.m_createdPuzzlesData.GetData().m_puzzles.size(), 1u);
    }
    if (std::string(c.dataName) != "PlayedPuzzles") {
        EXPECT_EQ(data.m_playedPuzzlesData.GetData().Count(), 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Damage, CorruptFileTest,
    ::testing::Values(
        CorruptCase{"NotBase64", "PlayedPuzzles", "this is not a compact string \x01\xff"},
        CorruptCase{"Empty", "LikedPuzzles", ""},
        CorruptCase{"TruncatedStream", "CreatedPuzzles",
                    StringZipper::ZipString(R"({"m_puzzles":[]})").substr(0, 24)},
        CorruptCase{"NotJson", "PlayedPuzzles", StringZipper::ZipString("{\"_keys\":[")},
        CorruptCase{"WrongType", "LikedPuzzles", StringZipper::ZipString(R"({"m_guids":"g"})")},
        CorruptCase{"PlainJsonWhereCompressedExpected", "PlayerInfo", R"({"m_appliedThemeData":{}})"},
        CorruptCase{"ADirectory", "LibraryThemes", "", true},
        CorruptCase{"NestedAMebibyteDeep", "PlayedPuzzles",
                    StringZipper::ZipString(std::string(1 << 20, '['))},
        CorruptCase{"NulThenGarbage", "LikedThemes",
                    StringZipper::ZipString(std::string("{\"m_guids\":[]}\0garbage", 23))},
        CorruptCase{"IntegerAbove64Bits", "SubmittedPuzzles",
                    StringZipper::ZipString(R"({"m_puzzles":[{"m_size":18446744073709551616}]})")},
        CorruptCase{"IntegerWrappingThrough64Bits", "LibraryPuzzles",
                    StringZipper::ZipString(R"({"m_puzzles":[{"m_size":18446744073709551615}]})")}),
    [](const ::testing::TestParamInfo<CorruptCase>& info) { return std::string(info.param.name); });

std::string UtcStampIn(int seconds) {
    const std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now()) + seconds;
    std::tm utc{};
    gmtime_r(&t, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

TEST_F(PlayerDataTest, AnEarlierSetAsideFileIsNeverWrittenOver) {
    Start();
    Stop();
    // Earlier set-aside files under every name the next few seconds could give.
    std::vector<fs::path> earlier;
    for (int s = 0; s < 5; ++s) {
        earlier.push_back(m_folder.File("PlayerData_LikedThemes.corrupt-" + UtcStampIn(s)));
        WriteText(earlier.back(), "earlier " + std::to_string(s));
    }
    LogCapture log;
    std::vector<fs::path> asides;
    for (int i = 0; i < 2; ++i) {
        WriteText(m_folder.File("PlayerData_LikedThemes"), "broken " + std::to_string(i));
        PlayerDataSaveLoad<Guids> holder(PlayerDataManager::PLAYER_LIKED_THEMES_DATAFILE_NAME, true);
        ASSERT_TRUE(holder.SetAsidePath().has_value());
        asides.push_back(*holder.SetAsidePath());
    }
    for (int s = 0; s < 5; ++s) EXPECT_EQ(ReadText(earlier[s]), "earlier " + std::to_string(s));
    for (int i = 0; i < 2; ++i) EXPECT_EQ(ReadText(asides[i]), "broken " + std::to_string(i));
    const std::string first = asides[0].filename().string();
    EXPECT_EQ(first.substr(first.size() - 2), "-1") << first;
    EXPECT_NE(asides[0], asides[1]);
}

// When the broken file cannot even be renamed, it must not be written over
// either: the holder works from an empty record in memory and refuses to save.
TEST_F(PlayerDataTest, ABrokenFileThatCannotBeMovedAsideIsLeftAlone) {
    // The set-aside name of a 252-character file name is too long for the file
    // system, so the rename fails (also for root, unlike permissions).
    const std::string dataName(241, 'x');
    const fs::path path = m_folder.File("PlayerData_" + dataName);
    ASSERT_EQ(path.filename().string().size(), 252u);
    WriteText(path, "broken bytes");

    LogCapture log;
    PlayerDataSaveLoad<Guids> holder(dataName, true);
    EXPECT_FALSE(holder.SetAsidePath().has_value());
    EXPECT_TRUE(holder.GetData().m_guids.empty());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "could not be moved aside"));
    EXPECT_EQ(ReadText(path), "broken bytes");

    holder.GetData().m_guids.push_back("new");
    EXPECT_FALSE(holder.Save(true));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "not saved"));
    EXPECT_EQ(ReadText(path), "broken bytes");
    EXPECT_EQ(PlayerDataManager::DataFilesVersion(), 0);
}

// The save itself runs on the data's writer: the frame goes on, the failure is
// logged when the writer meets it, and the newest bytes are written at the
// next chance (here when the run ends).
TEST_F(PlayerDataTest, AFailedWriteLeavesTheOldFileSaysSoAndIsTriedAgain) {
    PlayerDataManager& data = Start();
    data.m_finishedTutorialsData.GetData().m_guids = {"first"};
    ASSERT_TRUE(data.m_finishedTutorialsData.Save(true));
    const fs::path path = m_folder.File("PlayerData_FinishedTutorials");
    const std::string old = ReadText(path);
    const auto namesBefore = m_folder.Names();

    // A file-size limit below the new text makes the write fail half way, the
    // way a full disk would (and works when the tests run as root).
    for (int i = 0; i < 200; ++i) data.m_finishedTutorialsData.GetData().m_guids.push_back(NewGuidString());
    const std::vector<std::string> newer = data.m_finishedTutorialsData.GetData().m_guids;
    LogCapture log;
    struct sigaction ignore {};
    struct sigaction previous {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &previous);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    const rlimit saved = limit;
    limit.rlim_cur = old.size() + 16;
    setrlimit(RLIMIT_FSIZE, &limit);
    const bool handedOver = data.m_finishedTutorialsData.Save(true);
    data.FlushSaves();
    setrlimit(RLIMIT_FSIZE, &saved);
    sigaction(SIGXFSZ, &previous, nullptr);

    EXPECT_TRUE(handedOver);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Player data FinishedTutorials could not be saved"));
    EXPECT_EQ(ReadText(path), old);
    EXPECT_EQ(m_folder.Names(), namesBefore);  // no temporary file left behind
    // What the cloud would upload is the text that failed to land, not the old one.
    EXPECT_EQ(StringZipper::UnzipString(data.m_finishedTutorialsData.FileContent()),
              ToJson(data.m_finishedTutorialsData.GetData()));

    // The end of the run tries again, now with room, and the next start reads it.
    PlayerDataManager& again = Start();
    EXPECT_EQ(again.m_finishedTutorialsData.GetData().m_guids, newer);
}

TEST_F(PlayerDataTest, ALeftoverTemporaryFileFromACrashIsHarmless) {
    PlayerDataManager& data = Start();
    data.m_likedPuzzlesData.GetData().m_guids = {"kept"};
    data.m_likedPuzzlesData.Save(true);
    Stop();
    // What a crash between writing and renaming leaves: a half-written
    // neighbour next to the intact file.
    WriteText(m_folder.File("PlayerData_LikedPuzzles.tmp"), "QlpoOTFBWSZTW");
    WriteText(m_folder.File(".PlayerData_LikedPuzzles.tmp-12345"), "QlpoOTFBWSZTW");
    LogCapture log;
    PlayerDataManager& again = Start();
    EXPECT_EQ(again.m_likedPuzzlesData.GetData().m_guids, std::vector<std::string>{"kept"});
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

// A child process saves two different records in turn as fast as it can and is
// killed at a random moment; the file must then hold one of the two, whole.
TEST_F(PlayerDataTest, KillingTheProcessDuringASaveLeavesTheOldOrTheNewFile) {
    PlayerDataSaveLoad<PlayedPuzzlesDataDictionary> holder(
        PlayerDataManager::PLAYER_PLAYED_PUZZLES_DATAFILE_NAME, false);
    PlayedPuzzlesDataDictionary a;
    PlayedPuzzlesDataDictionary b;
    for (int i = 0; i < 3000; ++i) {
        auto record = std::make_shared<PlayedPuzzleData>();
        record->m_bestScore = i;
        PlayerPlay play;
        record->m_playerPlays.assign(20, play);
        a.Set("a" + std::to_string(i), record);
        if (i % 2 == 0)
            b.Set("b" + std::to_string(i), record);
    }
    const std::string textA = ToJson(a);
    const std::string textB = ToJson(b);
    holder.GetData() = a;
    ASSERT_TRUE(holder.Save(false));

    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int i = 0;; ++i) {
                holder.GetData() = (i % 2 == 0) ? b : a;
                holder.Save(false);
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(3 + round * 7));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        const std::string text = ReadText(holder.Path());
        EXPECT_TRUE(text == textA || text == textB)
            << "file of " << text.size() << " bytes is neither record";
    }

    LogCapture log;
    PlayerDataSaveLoad<PlayedPuzzlesDataDictionary> reread(
        PlayerDataManager::PLAYER_PLAYED_PUZZLES_DATAFILE_NAME, false);
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
    EXPECT_FALSE(reread.SetAsidePath().has_value());
    EXPECT_TRUE(reread.GetData().Count() == a.Count() || reread.GetData().Count() == b.Count());
}

TEST_F(PlayerDataTest, ACloudTextReplacesTheFileOnlyWhenItIsARecord) {
    PlayerDataManager& data = Start();
    data.m_likedThemesData.GetData().m_guids = {"local"};
    data.m_likedThemesData.Save(true);
    const int version = PlayerDataManager::DataFilesVersion();
    const fs::path path = m_folder.File("PlayerData_LikedThemes");
    const std::string local = ReadText(path);

    EXPECT_FALSE(data.m_likedThemesData.OverrideFromFirestore(""));
    EXPECT_EQ(ReadText(path), local);

    LogCapture log;
    EXPECT_FALSE(data.m_likedThemesData.OverrideFromFirestore("garbage from another device"));
    EXPECT_EQ(ReadText(path), local);
    EXPECT_EQ(data.m_likedThemesData.GetData().m_guids, std::vector<std::string>{"local"});
    EXPECT_TRUE(log.Contains(LogLevel::Error, "from the cloud is not readable"));

    const std::string cloud = StringZipper::ZipString(R"({"m_guids":["cloud-1","cloud-2"]})");
    EXPECT_TRUE(data.m_likedThemesData.OverrideFromFirestore(cloud));
    EXPECT_EQ(ReadText(path), cloud);
    EXPECT_EQ(data.m_likedThemesData.FileContent(), cloud);
    EXPECT_EQ(data.m_likedThemesData.GetData().m_guids, (std::vector<std::string>{"cloud-1", "cloud-2"}));
    EXPECT_EQ(PlayerDataManager::DataFilesVersion(), version);
}

// A few dozen bytes that inflate to 16 MiB of '[' (the most a compact text
// may hold) are refused by their depth before any tree of them is built,
// instead of costing a gigabyte at start-up.
TEST_F(PlayerDataTest, ATinyFileInflatingToDeepNestingIsRefusedCheaply) {
    Start();
    Stop();
    const std::string bomb = StringZipper::ZipString(std::string(StringZipper::MAX_TEXT_BYTES, '['));
    ASSERT_LT(bomb.size(), 100u);
    WriteText(m_folder.File("PlayerData_PlayedPuzzles"), bomb);
    LogCapture log;
    PlayerDataManager& data = Start();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "nested more than 32 levels deep"));
    EXPECT_EQ(data.m_playedPuzzlesData.GetData().Count(), 0u);
}

// What stands in a data file's place may be no file at all: start-up neither
// blocks on a FIFO nor reads a device without end; the thing is set aside
// and an empty record used.
TEST_F(PlayerDataTest, AFifoOrADeviceLinkInPlaceOfAFileIsSetAside) {
    Start();
    Stop();
    const fs::path fifo = m_folder.File("PlayerData_LikedPuzzles");
    const fs::path zero = m_folder.File("PlayerData_FinishedTutorials");
    fs::remove(fifo);
    fs::remove(zero);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", zero);
    LogCapture log;
    PlayerDataManager& data = Start();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "not a regular file"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "outside its folder"));
    EXPECT_TRUE(data.m_likedPuzzlesData.GetData().m_guids.empty());
    data.FlushSaves();
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(fifo)));
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(zero)));
    size_t kept = 0;
    for (const auto& name : m_folder.Names()) kept += name.find(".corrupt-") != std::string::npos;
    EXPECT_EQ(kept, 2u);
}

}  // namespace
}  // namespace sw
