#pragma once
// An advisory lock on a folder, so that two running copies of the game never read, merge and
// replace the same file at once.

#include <filesystem>
#include <string>

namespace platform {

class FolderLock {
public:
    /// What acquire found.
    enum class State {
        Held,         // this copy holds the folder's lock
        Busy,         // another holder kept it for the whole wait
        Unsupported,  // the folder can be locked neither way (see acquire)
        NoFolder,     // the folder cannot be opened
    };

    /// The lock file of a folder whose filesystem has no flock.
    static constexpr const char* kLockFileName = ".vantrel-lock";
    /// A lock file this old belongs to a copy that died or stopped in its save (a save takes
    /// milliseconds): it is taken over.
    static constexpr double kStaleLockFileSeconds = 10.0;

    /// Takes the folder's exclusive lock, waiting at most timeoutSeconds for another holder
    /// (0: one try). The lock is flock on the folder itself, so no file is left beside the
    /// saved data; on a filesystem without flock (ENOLCK on some network mounts) it is a lock
    /// file made with O_EXCL in the folder (byFile()), removed on release, taken over when its
    /// copy is gone or it is older than kStaleLockFileSeconds. Anything but Held gives a lock
    /// that holds nothing; reason() says why.
    static FolderLock acquire(const std::filesystem::path& folder, double timeoutSeconds);

    FolderLock() = default;
    ~FolderLock();
    FolderLock(FolderLock&& other) noexcept;
    FolderLock& operator=(FolderLock&& other) noexcept;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    bool held() const { return state_ == State::Held; }
    State state() const { return state_; }
    /// Whether the folder's filesystem has no flock, so that the lock is (or would have been)
    /// a lock file.
    bool byFile() const { return byFile_; }
    /// Why flock could not be used (byFile), or why nothing is held (Unsupported, NoFolder).
    const std::string& reason() const { return reason_; }

private:
    void release();

    int fd_ = -1;  // the folder (flock), or the lock file
    State state_ = State::NoFolder;
    bool byFile_ = false;
    std::filesystem::path lockFile_;  // set while a lock file is held
    std::string reason_;
};

}  // namespace platform
