#include "platform/engine/data_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "platform/engine/background_file_writer.h"
#include "platform/engine/log.h"

namespace sw::engine::files {

namespace {
std::filesystem::path& Override() {
    thread_local std::filesystem::path path;
    return path;
}

std::filesystem::path FromEnvironment() {
    if (const char* dir = std::getenv(DATA_DIR_ENV); dir != nullptr && *dir != '\0')
        return dir;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg != '\0')
        return std::filesystem::path(xdg) / "slidewise";
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
        return std::filesystem::path(home) / ".local" / "share" / "slidewise";
    return std::filesystem::current_path() / "slidewise-data";
}

[[noreturn]] void Fail(const std::filesystem::path& path, const char* what, int error) {
    throw std::runtime_error("Cannot write " + path.string() + ": " + what + ": " + std::strerror(error));
}
}  // namespace

std::filesystem::path DataFolder() {
    std::filesystem::path folder = Override().empty() ? FromEnvironment() : Override();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec)
        LogError("Cannot create the data folder " + folder.string() + ": " + ec.message());
    return folder;
}

std::filesystem::path AssetsFolder() {
    const char* folder = std::getenv(ASSETS_DIR_ENV);
    return folder != nullptr && *folder != '\0' ? std::filesystem::path(folder)
                                                : std::filesystem::path("assets");
}

void SetDataFolder(const std::filesystem::path& path) {
    Override() = path;
}

std::optional<std::string> ReadFile(const std::filesystem::path& path, std::size_t maxBytes,
                                    std::string* why) {
    WaitForPendingWrite(path);
    auto refuse = [why](std::string reason) -> std::optional<std::string> {
        if (why != nullptr)
            *why = std::move(reason);
        return std::nullopt;
    };
    struct stat link {};
    if (::lstat(path.c_str(), &link) != 0)
        return refuse(errno == ENOENT ? "it does not exist"
                                      : std::string("cannot be examined: ") + std::strerror(errno));
    if (S_ISLNK(link.st_mode)) {
        // A link may point elsewhere in its own folder (an install that moves
        // files around); one that leads out of it is somebody else's file.
        std::error_code ec;
        const std::filesystem::path target = std::filesystem::canonical(path, ec);
        if (ec)
            return refuse("it is a symbolic link that leads nowhere");
        const std::filesystem::path folder = std::filesystem::canonical(
            path.has_parent_path() ? path.parent_path() : std::filesystem::path("."), ec);
        if (ec || target.parent_path() != folder)
            return refuse("it is a symbolic link to " + target.string() + ", outside its folder");
    }
    // Non-blocking, so that opening a FIFO returns at once instead of waiting
    // for a writer that never comes.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return refuse(std::string("cannot be opened: ") + std::strerror(errno));
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return refuse(std::string("cannot be examined: ") + std::strerror(errno));
    if (!S_ISREG(info.st_mode))
        return refuse("it is not a regular file");
    if (static_cast<std::uintmax_t>(info.st_size) > maxBytes)
        return refuse("it holds " + std::to_string(info.st_size) + " bytes, more than the " +
                      std::to_string(maxBytes) + " it may hold");
    std::string bytes(static_cast<std::size_t>(info.st_size), '\0');
    std::size_t have = 0;
    for (;;) {
        if (have == bytes.size()) {
            // The file may have grown since it was measured: one more byte
            // tells, and the cap still holds.
            if (bytes.size() >= maxBytes + 1)
                return refuse("it holds more than the " + std::to_string(maxBytes) + " bytes it may hold");
            bytes.resize(std::min(maxBytes + 1, std::max<std::size_t>(bytes.size() * 2, 4096)));
        }
        const ssize_t n = ::read(fd, bytes.data() + have, bytes.size() - have);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return refuse(std::string("cannot be read: ") + std::strerror(errno));
        }
        if (n == 0)
            break;
        have += static_cast<std::size_t>(n);
    }
    bytes.resize(have);
    return bytes;
}

namespace {
// "20260118T014716Z": sorts by time and holds no character that any file
// system refuses.
std::string UtcStamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

bool PathExists(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}
}  // namespace

std::optional<std::filesystem::path> SetAside(const std::filesystem::path& path, std::string_view infix,
                                              std::string* why) {
    // rename() would silently replace an earlier set-aside file of the same
    // second, so a free name is found first.
    const std::string base = path.filename().string() + std::string(infix) + UtcStamp();
    std::filesystem::path target = path.parent_path() / base;
    for (int counter = 1; PathExists(target); ++counter)
        target = path.parent_path() / (base + "-" + std::to_string(counter));
    std::error_code ec;
    std::filesystem::rename(path, target, ec);
    if (ec) {
        if (why != nullptr)
            *why = "could not rename " + path.string() + " to " + target.string() + ": " + ec.message();
        return std::nullopt;
    }
    return target;
}

namespace {
// The process's file-creation mask. Setting it to read it back would open a
// moment in which a file made on another thread (saves run on a worker) gets
// no mask at all, so it is read from the kernel's status where there is one.
mode_t CurrentUmask() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Umask:", 0) == 0)
            return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
    }
    static const mode_t fallback = [] {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        return mask;
    }();
    return fallback;
}
}  // namespace

void WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes) {
    const std::filesystem::path folder =
        path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    std::string hidden = ".";
    hidden += path.filename().string();
    hidden += ".tmpXXXXXX";
    std::string tempName = (folder / hidden).string();
    const int fd = ::mkstemp(tempName.data());
    if (fd < 0)
        Fail(path, "cannot create a temporary file", errno);

    auto abandon = [&](const char* what, int error) {
        ::close(fd);
        ::unlink(tempName.c_str());
        Fail(path, what, error);
    };
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            abandon("write failed", errno);
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    // Readable like a file written the ordinary way (mkstemp makes it private).
    if (::fchmod(fd, 0666 & ~CurrentUmask()) != 0)
        abandon("cannot set permissions", errno);
    if (::fsync(fd) != 0)
        abandon("cannot flush to disk", errno);
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(tempName.c_str());
        Fail(path, "cannot close", error);
    }
    if (::rename(tempName.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(tempName.c_str());
        Fail(path, "cannot replace the file", error);
    }
    // Make the rename itself durable.
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
}

}  // namespace sw::engine::files
