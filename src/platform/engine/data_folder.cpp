#include "platform/engine/data_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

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

std::optional<std::string> ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (in.bad())
        return std::nullopt;
    return std::move(bytes).str();
}

void WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes) {
    const std::filesystem::path folder =
        path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    std::string tempName = (folder / ("." + path.filename().string() + ".tmpXXXXXX")).string();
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
    const mode_t mask = ::umask(0);
    ::umask(mask);
    if (::fchmod(fd, 0666 & ~mask) != 0)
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
