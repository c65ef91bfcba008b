#include "platform/engine/background_file_writer.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/data_folder.h"
#include "platform/engine/log.h"
#include "platform/engine/main_thread_queue.h"

namespace sw::engine::files {
namespace {

namespace fs = std::filesystem;

class BackgroundFileWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "slidewise-writer-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
    }
    void TearDown() override {
        std::error_code ec;
        fs::permissions(m_root, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(m_root, ec);
    }

    fs::path File(const std::string& name) const { return m_root / name; }

    static std::string Read(const fs::path& path) {
        const auto text = ReadFile(path);
        return text ? *text : std::string("<missing>");
    }

    // Bytes that note, when made, which file they were made for.
    BackgroundFileWriter::MakeBytes Noting(const std::string& name, const std::string& bytes) {
        return [this, name, bytes] {
            std::lock_guard lock(m_mutex);
            m_made.push_back(name + "=" + bytes);
            return bytes;
        };
    }

    // Holds the worker on a first file until Release, so what follows queues up.
    void HoldWorker(BackgroundFileWriter& writer) {
        auto released = m_release.get_future().share();
        writer.Write(
            File("gate"),
            [released] {
                released.wait();
                return std::string("gate");
            },
            "gate not written");
    }
    void Release() { m_release.set_value(); }

    std::vector<std::string> Made() {
        std::lock_guard lock(m_mutex);
        return m_made;
    }

    fs::path m_root;
    std::promise<void> m_release;
    std::mutex m_mutex;
    std::vector<std::string> m_made;
};

TEST_F(BackgroundFileWriterTest, WritesFilesInTheOrderTheyWereHandedOver) {
    BackgroundFileWriter writer;
    HoldWorker(writer);
    writer.Write(File("a"), Noting("a", "first"), "a not written");
    writer.Write(File("b"), Noting("b", "second"), "b not written");
    writer.Write(File("c"), Noting("c", "third"), "c not written");
    EXPECT_TRUE(writer.IsPending(File("a")));
    Release();
    writer.Flush();

    EXPECT_EQ(Made(), (std::vector<std::string>{"a=first", "b=second", "c=third"}));
    EXPECT_EQ(Read(File("a")), "first");
    EXPECT_EQ(Read(File("b")), "second");
    EXPECT_EQ(Read(File("c")), "third");
    EXPECT_FALSE(writer.IsPending(File("a")));
}

// Saves of one file that queue up are made once, from the newest bytes, and
// the file keeps its place in the line.
TEST_F(BackgroundFileWriterTest, TheNewestOfQueuedWritesOfAFileWins) {
    BackgroundFileWriter writer;
    HoldWorker(writer);
    writer.Write(File("a"), Noting("a", "1"), "a not written");
    writer.Write(File("b"), Noting("b", "only"), "b not written");
    writer.Write(m_root / "." / "a", Noting("a", "2"), "a not written");
    writer.Write(File("a"), Noting("a", "3"), "a not written");
    Release();
    writer.Flush();

    EXPECT_EQ(Made(), (std::vector<std::string>{"a=3", "b=only"}));
    EXPECT_EQ(Read(File("a")), "3");
    EXPECT_EQ(Read(File("b")), "only");
}

TEST_F(BackgroundFileWriterTest, WhatIsStillQueuedIsWrittenWhenTheWriterGoes) {
    {
        BackgroundFileWriter writer;
        for (int i = 0; i < 5; ++i) {
            writer.Write(
                File("f" + std::to_string(i)),
                [i] {
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                    return "bytes " + std::to_string(i);
                },
                "not written");
        }
    }
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Read(File("f" + std::to_string(i))), "bytes " + std::to_string(i));
}

// A read of a file that is being written waits for the new bytes instead of
// reading the old ones (or a file about to be replaced).
TEST_F(BackgroundFileWriterTest, ReadingAFileWaitsForItsPendingWrite) {
    BackgroundFileWriter writer;
    writer.Write(File("a"), Noting("a", "old"), "a not written");
    writer.Flush();
    writer.Write(
        File("a"),
        [] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            return std::string("new");
        },
        "a not written");
    EXPECT_EQ(Read(File("a")), "new");
}

// A write that fails is logged with its message, keeps the old file, and is
// tried again with the next save of any file; a newer save of the same file
// replaces the failed bytes.
TEST_F(BackgroundFileWriterTest, AFailedWriteIsLoggedAndTriedAgainAtTheNextSave) {
    const fs::path folder = m_root / "later";
    LogCapture log;
    BackgroundFileWriter writer;
    writer.Write(folder / "a", Noting("a", "kept"), "File a could not be saved");
    writer.Write(folder / "b", Noting("b", "old"), "File b could not be saved");
    writer.Flush();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "File a could not be saved: Cannot write"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "File b could not be saved"));
    EXPECT_TRUE(writer.HasFailed(folder / "a"));
    EXPECT_FALSE(fs::exists(folder / "a"));

    fs::create_directory(folder);
    writer.Write(folder / "b", Noting("b", "new"), "File b could not be saved");
    writer.Write(m_root / "c", Noting("c", "other"), "File c could not be saved");
    writer.Flush();

    EXPECT_EQ(Read(folder / "a"), "kept");
    EXPECT_EQ(Read(folder / "b"), "new");
    EXPECT_EQ(Read(m_root / "c"), "other");
    EXPECT_FALSE(writer.HasFailed(folder / "a"));
    // The failed bytes were made once; the retry writes them again as they were.
    EXPECT_EQ(Made(), (std::vector<std::string>{"a=kept", "b=old", "b=new", "c=other"}));
}

// Bytes that cannot be made are logged and dropped: there is nothing to retry.
TEST_F(BackgroundFileWriterTest, BytesThatCannotBeMadeAreLoggedAndTheFileIsLeftAlone) {
    LogCapture log;
    BackgroundFileWriter writer;
    // Both saves of a queue up behind the held worker, so the failing one is
    // the newest whatever the threads' timing.
    HoldWorker(writer);
    writer.Write(File("a"), Noting("a", "good"), "a not written");
    writer.Write(
        File("a"), []() -> std::string { throw std::runtime_error("too long"); },
        "File a could not be saved");
    Release();
    writer.Flush();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "File a could not be saved: too long"));
    EXPECT_FALSE(writer.HasFailed(File("a")));
    writer.Write(File("b"), Noting("b", "next"), "b not written");
    writer.Flush();
    EXPECT_EQ(Made(), (std::vector<std::string>{"b=next"}));
    EXPECT_FALSE(fs::exists(File("a")));
}

// With a frame thread's queue, a failure reaches the log of that thread at
// its next frame without anyone waiting for the writer.
TEST_F(BackgroundFileWriterTest, FailuresAreLoggedOnTheFrameThread) {
    auto frameThread = std::make_shared<MainThreadQueue>();
    LogCapture log;
    BackgroundFileWriter writer(frameThread);
    // Held, the write fails only after Write has returned: Write itself logs
    // what failed before it, on the thread that calls it.
    HoldWorker(writer);
    writer.Write(m_root / "missing" / "a", Noting("a", "x"), "File a could not be saved");
    Release();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (frameThread->PendingCount() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_FALSE(log.Contains(LogLevel::Error, "File a could not be saved"));
    frameThread->RunPending();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "File a could not be saved"));
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    writer.LogFailures();
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
}

}  // namespace
}  // namespace sw::engine::files
