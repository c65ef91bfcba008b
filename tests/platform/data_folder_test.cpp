/*
 * Runs the data folder lookup and the file helpers against real files, in a fresh temporary
 * directory for each test. The environment variables and the folder override belong to the whole
 * process, so the fixture saves the former and resets both afterwards. Most tests write through
 * WriteFileAtomic, read back through ReadFile, and count directory entries to show that a write
 * leaves no temporary file behind, whether it succeeds or fails.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/engine/data_folder.h"

namespace sw::engine {
namespace {

namespace fs = std::filesystem;

class DataFolderTest : public ::testing::Test {
protected:
    fs::path root;

    void SetUp() override {
        // mkdtemp replaces the X characters in place, so it needs a writable, terminated buffer,
        // which the string's data() provides.
        std::string pattern = (fs::temp_directory_path() / "slidewise-test-XXXXXX").string();
        root = ::mkdtemp(pattern.data());
        Remember("SLIDEWISE_DATA_DIR");
        Remember("XDG_DATA_HOME");
        Remember("HOME");
    }
    void TearDown() override {
        // An empty path drops the override; otherwise later tests would still be pointed at a root
        // that is about to be removed.
        files::SetDataFolder({});
        // A variable that was not set before is unset again rather than set to an empty string,
        // since the two are different states of the environment.
        for (auto& [name, value] : m_saved) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
        // The overload with an error code keeps a failed removal from throwing out of the
        // tear-down.
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    // Counts direct entries only: a directory counts as one, whatever it holds.
    std::size_t EntriesIn(const fs::path& dir) {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
    }

private:
    // The value is copied because a later setenv may invalidate the pointer from getenv. nullopt
    // records that the variable was not set.
    void Remember(const std::string& name) {
        const char* v = std::getenv(name.c_str());
        m_saved.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

TEST_F(DataFolderTest, ResolutionOrder) {
    struct Case {
        const char* name;
        bool setOverride;
        const char* dataDir;
        const char* xdg;
        const char* home;
        fs::path expected;  // relative to root
    };
    // Lower-ranked sources stay set in each row, so a pass shows that the higher one wins. The
    // override and SLIDEWISE_DATA_DIR are used as they are, while the other two get a subfolder:
    // "xdg" becomes xdg/slidewise.
    const Case cases[] = {
        {"override wins", true, "env", "xdg", "home", "override"},
        {"env var", false, "env", "xdg", "home", "env"},
        {"xdg", false, nullptr, "xdg", "home", "xdg/slidewise"},
        {"empty env var is ignored", false, "", "xdg", "home", "xdg/slidewise"},
        {"home", false, nullptr, nullptr, "home", "home/.local/share/slidewise"},
    };
    // The empty string needs its own branch, because root / "" would give the root path with a
    // trailing separator instead of an empty value.
    auto set = [this](const char* var, const char* value) {
        if (value == nullptr)
            ::unsetenv(var);
        else if (*value == '\0')
            ::setenv(var, "", 1);
        else
            ::setenv(var, (root / value).c_str(), 1);
    };
    for (const Case& c : cases) {
        set("SLIDEWISE_DATA_DIR", c.dataDir);
        set("XDG_DATA_HOME", c.xdg);
        set("HOME", c.home);
        files::SetDataFolder(c.setOverride ? root / "override" : fs::path());
        const fs::path folder = files::DataFolder();
        EXPECT_EQ(folder, root / c.expected) << c.name;
        EXPECT_TRUE(fs::is_directory(folder)) << c.name;  // created on demand
    }
}

TEST_F(DataFolderTest, WriteThenReadAndReplace) {
    const fs::path file = root / "PlayerData_Info";
    EXPECT_EQ(files::ReadFile(file), std::nullopt);
    // The explicit length keeps all four bytes; built from the literal alone, the string would end
    // at the embedded zero, after one character.
    const std::string binary("a\0b\xff", 4);
    files::WriteFileAtomic(file, binary);
    EXPECT_EQ(files::ReadFile(file), binary);
    files::WriteFileAtomic(file, "second");
    EXPECT_EQ(files::ReadFile(file), "second");
    files::WriteFileAtomic(file, "");
    EXPECT_EQ(files::ReadFile(file), "");
    EXPECT_EQ(EntriesIn(root), 1u);  // no temporary files left
}

TEST_F(DataFolderTest, FailedWriteLeavesTheOldFile) {
    const fs::path file = root / "PlayerData_Info";
    files::WriteFileAtomic(file, "old contents");

    // Too large for the file size limit: the write itself fails part way.
    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    struct rlimit small = saved;
    // Only the soft limit is lowered. It may be raised again up to the hard limit, whereas an
    // unprivileged process could not restore a lowered hard limit.
    small.rlim_cur = 1024;
    // Going over the limit raises SIGXFSZ, which ends the process by default. Once ignored, the
    // write reports an error instead, so this has to come before the limit is set.
    auto previous = ::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The outcome is only stored here and checked after the limit is restored, because the limit
    // applies to every file the process writes, including redirected test output.
    bool threw = false;
    std::string message;
    try {
        files::WriteFileAtomic(file, std::string(64 * 1024, 'x'));
    } catch (const std::runtime_error& e) {
        threw = true;
        message = e.what();
    }
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::signal(SIGXFSZ, previous);

    EXPECT_TRUE(threw);
    EXPECT_NE(message.find(file.string()), std::string::npos) << message;
    EXPECT_EQ(files::ReadFile(file), "old contents");
    EXPECT_EQ(EntriesIn(root), 1u);
}

TEST_F(DataFolderTest, WriteIntoAMissingFolderThrows) {
    EXPECT_THROW(files::WriteFileAtomic(root / "missing" / "file", "x"), std::runtime_error);
    // A directory cannot be replaced by a file.
    fs::create_directory(root / "dir");
    fs::create_directory(root / "dir" / "inside");
    EXPECT_THROW(files::WriteFileAtomic(root / "dir", "x"), std::runtime_error);
    EXPECT_TRUE(fs::is_directory(root / "dir" / "inside"));
    // Only "dir" is left: the first write did not create "missing", and neither write left a
    // temporary file.
    EXPECT_EQ(EntriesIn(root), 1u);
}

}  // namespace
}  // namespace sw::engine

namespace sw::engine {
namespace {

// Reads of the data folder take regular files only, and only as much as a
// data file may hold: a FIFO would block the start for ever, a link to
// /dev/zero would read until memory runs out.
TEST_F(DataFolderTest, ReadsOnlyRegularFilesOfBoundedSize) {
    // A sibling of the data folder, so "leak" points to an ordinary readable file that is refused
    // only for where it lies.
    const fs::path outside = root / "outside";
    fs::create_directories(outside);
    const fs::path folder = root / "data";
    fs::create_directories(folder);
    files::WriteFileAtomic(folder / "real", "inside");
    files::WriteFileAtomic(outside / "secret", "outside");
    ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", folder / "zero");
    fs::create_symlink(outside / "secret", folder / "leak");
    // A relative target is resolved from the folder of the link, so this one stays inside and is
    // followed.
    fs::create_symlink("real", folder / "alias");
    fs::create_symlink("nowhere", folder / "dangling");
    fs::create_directories(folder / "dir");
    // One byte more than the limit of 100 given to ReadFile below.
    files::WriteFileAtomic(folder / "big", std::string(101, 'x'));

    struct Case {
        const char* name;
        std::optional<std::string> expected;
        const char* why;
    };
    const Case cases[] = {
        {"real", "inside", ""},
        {"alias", "inside", ""},
        {"fifo", std::nullopt, "not a regular file"},
        {"zero", std::nullopt, "outside its folder"},
        {"leak", std::nullopt, "outside its folder"},
        {"dangling", std::nullopt, "leads nowhere"},
        {"dir", std::nullopt, "not a regular file"},
        {"big", std::nullopt, "more than the 100"},
        {"missing", std::nullopt, "does not exist"},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_EQ(files::ReadFile(folder / c.name, 100, &why), c.expected) << c.name;
        // An empty text is found at position 0 of any string, so for the two readable rows this
        // check holds whatever why contains.
        EXPECT_NE(why.find(c.why), std::string::npos) << c.name << ": " << why;
    }
}

// The same name is set aside three times with the same suffix, and each copy must get a path of
// its own. With one fixed target only "three" would remain.
TEST_F(DataFolderTest, SetAsideNeverReplacesAnEarlierCopy) {
    const fs::path file = root / "file";
    std::vector<fs::path> kept;
    for (const char* text : {"one", "two", "three"}) {
        files::WriteFileAtomic(file, text);
        const auto aside = files::SetAside(file, ".corrupt-");
        ASSERT_TRUE(aside.has_value());
        kept.push_back(*aside);
    }
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(files::ReadFile(kept[0]), "one");
    EXPECT_EQ(files::ReadFile(kept[1]), "two");
    EXPECT_EQ(files::ReadFile(kept[2]), "three");
}

}  // namespace
}  // namespace sw::engine
