#include "platform/folder_lock.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <utility>

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

std::string hostName() {
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0)
        return "?";
    return name;
}

/// What a lock file says: "HOST PID\n".
std::string lockFileText() {
    return hostName() + " " + std::to_string(::getpid()) + "\n";
}

/// Whether the lock file at path (the version info describes) belongs to nobody any more: its
/// copy ran on this host and is gone, or it has been there longer than any save takes.
bool isStale(const std::filesystem::path& path, const struct stat& info) {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const double age = double(now.tv_sec - info.st_mtim.tv_sec) +
                       double(now.tv_nsec - info.st_mtim.tv_nsec) * 1e-9;
    if (age > FolderLock::kStaleLockFileSeconds)
        return true;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    char text[300] = {};
    const ssize_t n = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (n <= 0)
        return false;  // being written this moment
    const std::string owner(text, static_cast<std::size_t>(n));
    const std::size_t space = owner.rfind(' ');
    if (space == std::string::npos || owner.substr(0, space) != hostName())
        return false;
    const long pid = std::strtol(owner.c_str() + space + 1, nullptr, 10);
    return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

/// Removes the stale lock file that info describes, unless another copy replaced it meanwhile
/// (then that one is put back).
void takeOver(const std::filesystem::path& path, const struct stat& info) {
    const std::string aside = path.string() + ".stale-" + std::to_string(::getpid());
    if (::rename(path.c_str(), aside.c_str()) != 0)
        return;
    struct stat moved {};
    if (::lstat(aside.c_str(), &moved) == 0 &&
        (moved.st_ino != info.st_ino || moved.st_dev != info.st_dev)) {
        // A fresh lock taken in between: back where it was, unless yet another one is there.
        ::link(aside.c_str(), path.c_str());
    }
    ::unlink(aside.c_str());
}

}  // namespace

FolderLock FolderLock::acquire(const std::filesystem::path& folder, double timeoutSeconds) {
    FolderLock lock;
    const auto deadline = Clock::now() + std::chrono::duration<double>(timeoutSeconds);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        lock.reason_ = std::strerror(errno);
        return lock;
    }
    lock.fd_ = fd;
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            lock.state_ = State::Held;
            return lock;
        }
        const int err = errno;
        if (err == EINTR)
            continue;
        if (err != EWOULDBLOCK) {
            lock.byFile_ = true;
            lock.reason_ = std::strerror(err);
            break;
        }
        if (Clock::now() >= deadline) {
            lock.release();
            lock.state_ = State::Busy;
            return lock;
        }
        // Another copy is saving; a save takes milliseconds.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }

    // No flock here: a lock file, which exactly one copy can create.
    lock.release();
    const std::filesystem::path path = folder / kLockFileName;
    const std::string text = lockFileText();
    for (;;) {
        const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (file >= 0) {
            lock.fd_ = file;
            lock.lockFile_ = path;
            lock.state_ = State::Held;
            if (::write(file, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
                // Held all the same: an unreadable owner only waits for the file's age.
            }
            return lock;
        }
        const int err = errno;
        if (err == EINTR)
            continue;
        if (err != EEXIST) {
            lock.state_ = State::Unsupported;
            lock.reason_ += std::string("; no lock file either: ") + std::strerror(err);
            return lock;
        }
        struct stat info {};
        if (::lstat(path.c_str(), &info) == 0 && isStale(path, info)) {
            takeOver(path, info);
            continue;
        }
        if (Clock::now() >= deadline) {
            lock.state_ = State::Busy;
            return lock;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

void FolderLock::release() {
    if (fd_ < 0)
        return;
    if (!lockFile_.empty()) {
        // Only our own file: after a long stop it may have been taken over and made anew.
        struct stat mine {};
        struct stat there {};
        if (::fstat(fd_, &mine) == 0 && ::lstat(lockFile_.c_str(), &there) == 0 &&
            mine.st_ino == there.st_ino && mine.st_dev == there.st_dev) {
            ::unlink(lockFile_.c_str());
        }
        lockFile_.clear();
    }
    ::close(fd_);  // closing the last descriptor releases a flock
    fd_ = -1;
}

FolderLock::~FolderLock() {
    release();
}

FolderLock::FolderLock(FolderLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      state_(std::exchange(other.state_, State::NoFolder)),
      byFile_(std::exchange(other.byFile_, false)),
      lockFile_(std::move(other.lockFile_)),
      reason_(std::move(other.reason_)) {
    other.lockFile_.clear();
}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
    if (this != &other) {
        release();
        fd_ = std::exchange(other.fd_, -1);
        state_ = std::exchange(other.state_, State::NoFolder);
        byFile_ = std::exchange(other.byFile_, false);
        lockFile_ = std::move(other.lockFile_);
        other.lockFile_.clear();
        reason_ = std::move(other.reason_);
    }
    return *this;
}

}  // namespace platform
