#pragma once
// An advisory lock on a folder, so that two running copies of the game never read, merge and
// replace the same file at once.

#include <filesystem>

namespace platform {

class FolderLock {
public:
    /// Takes the folder's exclusive lock (flock on the folder itself, so no lock file is left
    /// beside the saved data), waiting at most timeoutSeconds for another holder. A folder
    /// that cannot be opened or locked in time gives a lock that holds nothing: the caller
    /// goes on without it rather than lose a save.
    static FolderLock acquire(const std::filesystem::path& folder, double timeoutSeconds = 3.0);

    FolderLock() = default;
    ~FolderLock();
    FolderLock(FolderLock&& other) noexcept;
    FolderLock& operator=(FolderLock&& other) noexcept;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    bool held() const { return fd_ >= 0; }

private:
    explicit FolderLock(int fd) : fd_(fd) {}
    int fd_ = -1;
};

}  // namespace platform
