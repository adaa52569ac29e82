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
        Held,         // this copy holds the folder's exclusive lock
        Busy,         // another holder kept it for the whole wait
        Unsupported,  // the folder's filesystem cannot lock (ENOLCK on some network mounts)
        NoFolder,     // the folder cannot be opened
    };

    /// Takes the folder's exclusive lock (flock on the folder itself, so no lock file is left
    /// beside the saved data), waiting at most timeoutSeconds for another holder (0: one try).
    /// Anything but Held gives a lock that holds nothing; reason() says why.
    static FolderLock acquire(const std::filesystem::path& folder, double timeoutSeconds);

    FolderLock() = default;
    ~FolderLock();
    FolderLock(FolderLock&& other) noexcept;
    FolderLock& operator=(FolderLock&& other) noexcept;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    bool held() const { return state_ == State::Held; }
    State state() const { return state_; }
    /// For Unsupported and NoFolder: the system's words for the failure.
    const std::string& reason() const { return reason_; }

private:
    FolderLock(int fd, State state, std::string reason = {})
        : fd_(fd), state_(state), reason_(std::move(reason)) {}
    int fd_ = -1;
    State state_ = State::NoFolder;
    std::string reason_;
};

}  // namespace platform
