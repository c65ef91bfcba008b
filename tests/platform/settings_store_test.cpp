/*
 * Checks the typed key-value settings, in memory and in a JSON file. Fill writes a set of awkward
 * values and ExpectFilled reads them back, from the same store or from one reopened on the same
 * file. A FileSettingsStore reads its file when constructed and writes it on Save or destruction,
 * so tests use scopes to decide when the file is complete. A file it cannot read is renamed aside,
 * and the store starts empty.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/data_folder.h"
#include "platform/engine/log.h"
#include "platform/engine/settings_store.h"

namespace sw::engine {
namespace {

namespace fs = std::filesystem;

// Creates a new folder of its own for a test and removes it with its contents on destruction. It
// has to be declared before a store that writes into it, so that the store's final save comes
// first.
class TempFolder {
public:
    TempFolder() {
        // mkdtemp replaces the X characters in place, which is why it needs a writable string and
        // not a literal.
        std::string pattern = (fs::temp_directory_path() / "slidewise-test-XXXXXX").string();
        m_path = ::mkdtemp(pattern.data());
    }
    ~TempFolder() {
        // With an error code, remove_all reports a failed deletion instead of throwing, which a
        // destructor must not do.
        std::error_code ec;
        fs::remove_all(m_path, ec);
    }
    const fs::path& Path() const { return m_path; }

private:
    fs::path m_path;
};

// The set-aside copies of an unreadable settings file, oldest name first.
std::vector<fs::path> KeptCopies(const fs::path& dir) {
    // Directory iteration has no defined order, hence the sort. The rfind call with position 0
    // only tests whether the name starts with the prefix.
    std::vector<fs::path> kept;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename().string().rfind("settings.json.corrupt-", 0) == 0)
            kept.push_back(entry.path());
    std::sort(kept.begin(), kept.end());
    return kept;
}

// The values are chosen to break a careless round trip: 0.1 has no exact binary form, the text
// holds quotes and a two-byte UTF-8 letter, and the last is the smallest int. That one is written
// as a subtraction because 2147483648 does not fit an int literal. Keep in step with ExpectFilled.
void Fill(SettingsStore& s) {
    s.SetInt("SPEED_KEY", 3);
    s.SetFloat("VOLUME_KEY", 0.1f);
    s.SetString("LANGUAGE_KEY", "fr \"quoted\" \xc3\xa9");
    s.SetInt("NEGATIVE_KEY", -2147483647 - 1);
}

void ExpectFilled(const SettingsStore& s) {
    EXPECT_EQ(s.GetInt("SPEED_KEY"), 3);
    EXPECT_EQ(s.GetFloat("VOLUME_KEY"), 0.1f);  // exactly the float that was stored
    EXPECT_EQ(s.GetString("LANGUAGE_KEY"), "fr \"quoted\" \xc3\xa9");
    EXPECT_EQ(s.GetInt("NEGATIVE_KEY"), -2147483647 - 1);
}

TEST(MemorySettingsStoreTest, TypedValuesAndDefaults) {
    MemorySettingsStore s;
    Fill(s);
    ExpectFilled(s);
    EXPECT_EQ(s.GetInt("MISSING_KEY", 5), 5);
    EXPECT_EQ(s.GetString("MISSING_KEY", "x"), "x");
    // A key read as another type gives the default.
    EXPECT_EQ(s.GetFloat("SPEED_KEY", -1.0f), -1.0f);
    EXPECT_EQ(s.GetInt("LANGUAGE_KEY", 9), 9);
    // After this the key holds a float, so GetInt falls back to its default of 0 rather than
    // converting 2.5.
    s.SetFloat("SPEED_KEY", 2.5f);  // replacing changes the type
    EXPECT_EQ(s.GetFloat("SPEED_KEY"), 2.5f);
    EXPECT_EQ(s.GetInt("SPEED_KEY"), 0);
    EXPECT_TRUE(s.HasKey("SPEED_KEY"));
    s.DeleteKey("SPEED_KEY");
    EXPECT_FALSE(s.HasKey("SPEED_KEY"));
    s.DeleteAll();
    EXPECT_FALSE(s.HasKey("VOLUME_KEY"));
}

TEST(FileSettingsStoreTest, SurvivesAReopen) {
    TempFolder dir;
    const fs::path file = dir.Path() / "settings.json";
    {
        FileSettingsStore s(file);
        Fill(s);
        s.Save();
    }
    FileSettingsStore reopened(file);
    ExpectFilled(reopened);
    // The type must come through the file as well: 3 is not quietly read as 3.0, so the default 7
    // comes back.
    EXPECT_EQ(reopened.GetFloat("SPEED_KEY", 7.0f), 7.0f);  // an int stays an int
}

TEST(FileSettingsStoreTest, SavesOnDestructionAndKeepsDeletions) {
    TempFolder dir;
    const fs::path file = dir.Path() / "settings.json";
    {
        // No Save call here or in the next scope: the destructor alone has to write both the
        // values and the deletion.
        FileSettingsStore s(file);
        Fill(s);
    }
    {
        FileSettingsStore s(file);
        ExpectFilled(s);
        s.DeleteKey("SPEED_KEY");
    }
    FileSettingsStore s(file);
    EXPECT_FALSE(s.HasKey("SPEED_KEY"));
    EXPECT_TRUE(s.HasKey("VOLUME_KEY"));
}

TEST(FileSettingsStoreTest, UnreadableFileIsKeptAsideNotLost) {
    using namespace std::literals;
    struct Case {
        const char* name;
        // A view with its own length, since one case has a NUL in the middle and a plain C string
        // would end there. The sv literals keep the bytes after it.
        std::string_view text;
    };
    // Must outlive the cases, because the last of them only refers to this string.
    const std::string deep = std::string(64, '[') + "1" + std::string(64, ']');
    const Case cases[] = {
        {"truncated", "{\"SPEED_KEY\": 3,"sv},
        {"not an object", "[1, 2]"sv},
        {"nested value", "{\"SPEED_KEY\": {\"x\": 1}}"sv},
        {"integer too large", "{\"SPEED_KEY\": 99999999999}"sv},
        {"binary", "\x01\x02\xff"sv},
        // Above the signed 64-bit range: a signed read would wrap it to -1.
        {"integer above 64 bits", "{\"SPEED_KEY\": 18446744073709551615}"sv},
        {"number beyond a float", "{\"SPEED_KEY\": 1e300}"sv},
        {"NUL and garbage after the object", "{\"SPEED_KEY\": 3}\0garbage"sv},
        {"nested 64 deep", deep},
    };
    for (const Case& c : cases) {
        TempFolder dir;
        const fs::path file = dir.Path() / "settings.json";
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before a store opens the file.
        std::ofstream(file, std::ios::binary) << c.text;
        LogCapture log;
        {
            FileSettingsStore s(file);
            EXPECT_FALSE(s.HasKey("SPEED_KEY")) << c.name;
            EXPECT_TRUE(log.Contains(LogLevel::Error, "unreadable")) << c.name;
            // Setting a key makes the store write a new file, which must neither overwrite the bad
            // one nor be blocked by it.
            s.SetInt("NEW_KEY", 1);
        }
        const std::vector<fs::path> kept = KeptCopies(dir.Path());
        ASSERT_EQ(kept.size(), 1u) << c.name;
        // The copy must match byte for byte, so that whatever it holds can still be recovered by
        // hand.
        EXPECT_EQ(files::ReadFile(kept[0]), std::string(c.text)) << c.name;
        EXPECT_EQ(FileSettingsStore(file).GetInt("NEW_KEY"), 1) << c.name;
    }
}

TEST(FileSettingsStoreTest, ASecondCorruptionKeepsTheFirstCopy) {
    TempFolder dir;
    const fs::path file = dir.Path() / "settings.json";
    for (const char* text : {"first broken", "second broken"}) {
        std::ofstream(file, std::ios::binary) << text;
        LogCapture log;
        // Opens, sets the bad file aside and closes again, which frees the path for the next
        // broken text.
        FileSettingsStore s(file);
    }
    const std::vector<fs::path> kept = KeptCopies(dir.Path());
    ASSERT_EQ(kept.size(), 2u);
    // Relies on copies getting different names that sort in the order they were made, even when
    // made in quick succession.
    EXPECT_EQ(files::ReadFile(kept[0]), "first broken");
    EXPECT_EQ(files::ReadFile(kept[1]), "second broken");
}

TEST(FileSettingsStoreTest, AFifoInPlaceOfTheFileIsSetAsideWithoutWaiting) {
    TempFolder dir;
    const fs::path file = dir.Path() / "settings.json";
    // Opening a FIFO for reading normally blocks until someone opens it for writing. Nobody does
    // here, so a store that simply opened the path would hang the test.
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    LogCapture log;
    {
        FileSettingsStore s(file);
        EXPECT_TRUE(log.Contains(LogLevel::Error, "not a regular file"));
        s.SetInt("NEW_KEY", 1);
    }
    EXPECT_EQ(FileSettingsStore(file).GetInt("NEW_KEY"), 1);
    EXPECT_EQ(KeptCopies(dir.Path()).size(), 1u);
}

TEST(FileSettingsStoreTest, DefaultFileLivesInTheDataFolder) {
    TempFolder dir;
    // This setting outlives the test, so it is put back below; otherwise later default stores
    // would point to a deleted folder.
    files::SetDataFolder(dir.Path());
    {
        FileSettingsStore s;
        EXPECT_EQ(s.Path(), dir.Path() / "settings.json");
        s.SetInt("A_KEY", 1);
    }
    files::SetDataFolder({});
    EXPECT_TRUE(fs::exists(dir.Path() / "settings.json"));
}

}  // namespace
}  // namespace sw::engine
