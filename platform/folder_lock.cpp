/*
 * Takes a folder's flock by trying without blocking and sleeping briefly between tries until a
 * deadline. The descriptor is the lock: whichever FolderLock holds it closes it, and -1 means
 * nothing is held.
 */
#include "platform/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>
#include <utility>

namespace platform {

FolderLock FolderLock::acquire(const std::filesystem::path& folder, double timeoutSeconds) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return {};
    // Owns fd from here on, so the failing returns below close it too.
    FolderLock lock(fd);
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::duration<double>(timeoutSeconds);
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return lock;
        if (errno == EINTR)
            continue;
        // The deadline is tested after a try, so even a timeout of 0 makes one attempt.
        if (errno != EWOULDBLOCK || Clock::now() >= deadline)
            return {};
        // Another copy is saving; a save takes milliseconds.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

FolderLock::~FolderLock() {
    if (fd_ >= 0)
        ::close(fd_);  // closing the last descriptor releases the lock
}

// The source is left at -1, so its destructor cannot release the lock that moved here.
FolderLock::FolderLock(FolderLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

}  // namespace platform
