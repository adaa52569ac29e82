#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace platform {

namespace {

/// Closes a descriptor on scope exit unless released.
class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    // Passes ownership to the caller: with fd_ at -1 the destructor closes nothing, so the
    // descriptor cannot be closed twice.
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

// A write may take fewer bytes than offered, so the loop goes on from where the last one stopped:
// if 4 of 10 bytes go out, the next write offers the remaining 6. On a negative result errno is
// left for the caller to report.
bool writeAll(int fd, std::string_view data) {
    const char* p = data.data();
    std::size_t left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // No progress and no error: stopping here keeps the loop from spinning forever.
        if (n == 0)
            return false;
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

bool fsyncRetrying(int fd) {
    while (::fsync(fd) != 0) {
        if (errno != EINTR)
            return false;
    }
    return true;
}

// Shortens whole multiples of 1048576 only, so the stated limit is exact: 67108864 gives "64 MB",
// while 1048577 gives "1048577 bytes".
std::string sizeText(std::size_t bytes) {
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0)
        return std::to_string(bytes >> 20) + " MB";
    return std::to_string(bytes) + " bytes";
}

FileProblem tooBig(std::size_t maxBytes) {
    return {FileCheck::TooBig, "it is larger than " + sizeText(maxBytes)};
}

const char* kindOf(mode_t mode) {
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISFIFO(mode))
        return "a FIFO";
    if (S_ISSOCK(mode))
        return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    return "a special file";
}

/// What the just-opened file (or the failed open's errno) is. A usable one is left open with
/// blocking reads again.
FileProblem checkOpened(const Fd& file, std::size_t maxBytes, struct stat* opened = nullptr) {
    if (file.get() < 0) {
        const int err = errno;
        if (err == ENOENT || err == ENOTDIR)
            return {FileCheck::Missing, "there is no such file"};
        return {FileCheck::Unreadable, std::strerror(err)};
    }
    struct stat ownInfo {};
    struct stat& info = opened != nullptr ? *opened : ownInfo;
    if (::fstat(file.get(), &info) != 0)
        return {FileCheck::Unreadable, std::strerror(errno)};
    if (!S_ISREG(info.st_mode))
        return {FileCheck::NotRegular,
                std::string("it is ") + kindOf(info.st_mode) + ", not a regular file"};
    if (static_cast<std::uintmax_t>(info.st_size) > maxBytes)
        return tooBig(maxBytes);
    const int flags = ::fcntl(file.get(), F_GETFL);
    if (flags >= 0)
        ::fcntl(file.get(), F_SETFL, flags & ~O_NONBLOCK);
    return {};
}

FileIdentity identityFrom(const struct stat& info) {
    FileIdentity id;
    id.exists = true;
    id.device = static_cast<std::uint64_t>(info.st_dev);
    id.inode = static_cast<std::uint64_t>(info.st_ino);
    id.size = static_cast<std::uint64_t>(info.st_size);
    id.modifiedSeconds = static_cast<std::int64_t>(info.st_mtim.tv_sec);
    id.modifiedNanoseconds = static_cast<std::int64_t>(info.st_mtim.tv_nsec);
    id.owner = static_cast<std::uint32_t>(info.st_uid);
    id.group = static_cast<std::uint32_t>(info.st_gid);
    id.mode = static_cast<std::uint32_t>(info.st_mode & 07777);
    return id;
}

}  // namespace

bool FileIdentity::sameVersion(const FileIdentity& other) const {
    if (!exists || !other.exists)
        return exists == other.exists;
    return device == other.device && inode == other.inode && size == other.size &&
           modifiedSeconds == other.modifiedSeconds &&
           modifiedNanoseconds == other.modifiedNanoseconds;
}

FileIdentity identityOf(const std::filesystem::path& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0)
        return {};
    return identityFrom(info);
}

FileProblem checkRegularFile(const std::filesystem::path& path, std::size_t maxBytes) {
    Fd file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    // The descriptor closes on return, so the result describes this moment only; readFile makes
    // the check again on its own descriptor.
    return checkOpened(file, maxBytes);
}

bool resourceFileUsable(const std::filesystem::path& path, std::size_t maxBytes,
                        std::string_view kind) {
    const FileProblem problem = checkRegularFile(path, maxBytes);
    if (problem.check == FileCheck::Usable)
        return true;
    if (problem.check != FileCheck::Missing) {
        // A string_view need not end in a null byte, so kind is printed with an explicit length.
        std::fprintf(stderr, "vantrel: %.*s %s not loaded: %s\n", static_cast<int>(kind.size()),
                     kind.data(), path.c_str(), problem.reason.c_str());
    }
    return false;
}

std::optional<std::string> readFile(const std::filesystem::path& path, std::size_t maxBytes,
                                    FileProblem* problem, FileIdentity* identity) {
    auto fail = [problem](FileProblem found) -> std::optional<std::string> {
        if (problem)
            *problem = std::move(found);
        return std::nullopt;
    };
    if (identity)
        *identity = {};
    Fd file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat info {};
    FileProblem found = checkOpened(file, maxBytes, &info);
    if (file.get() >= 0 && identity && found.check != FileCheck::Unreadable)
        *identity = identityFrom(info);
    if (found.check != FileCheck::Usable)
        return fail(std::move(found));
    std::string data;
    char buffer[64 * 1024];
    // Read to the end rather than trusting the size, which can change under us.
    for (;;) {
        const ssize_t n = ::read(file.get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail({FileCheck::Unreadable, std::strerror(errno)});
        }
        if (n == 0)
            break;
        if (data.size() + static_cast<std::size_t>(n) > maxBytes)
            return fail(tooBig(maxBytes));
        data.append(buffer, static_cast<std::size_t>(n));
    }
    if (problem)
        *problem = {};
    return data;
}

OwnFile ownFileTarget(const std::filesystem::path& path) {
    const uid_t me = ::geteuid();
    std::filesystem::path at = path;
    // A loop of links (or a very long chain) is refused like any link that cannot be followed.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info {};
        if (::lstat(at.c_str(), &info) != 0) {
            if (hops == 0)
                return {path, {}};  // nothing there yet, or a folder that fails later
            return {path, "it is a symbolic link to " + at.string() + ", which does not exist"};
        }
        if (!S_ISLNK(info.st_mode)) {
            // Only a regular file is ever replaced: a rename over a device, a FIFO or a folder
            // (a dump written to /dev/null, say) would swap it for a plain file.
            if (hops == 0 && !S_ISREG(info.st_mode))
                return {path,
                        std::string("it is ") + kindOf(info.st_mode) + ", not a regular file"};
            if (hops == 0)
                return {path, {}};  // the file itself: its owner and mode are kept
            if (!S_ISREG(info.st_mode))
                return {path, "it is a symbolic link to " + at.string() + ", which is " +
                                  kindOf(info.st_mode) + ", not a regular file"};
            if (info.st_uid != me)
                return {path,
                        "it is a symbolic link to " + at.string() + ", a file of another user"};
            return {at.lexically_normal(), {}};
        }
        if (info.st_uid != me)
            return {path, "it is a symbolic link of another user"};
        std::error_code ec;
        const std::filesystem::path next = std::filesystem::read_symlink(at, ec);
        if (ec)
            return {path, "its symbolic link cannot be read (" + ec.message() + ")"};
        at = next.is_absolute() ? next : at.parent_path() / next;
    }
    return {path, "it is a chain of too many symbolic links"};
}

KeptAside keepAside(const std::filesystem::path& path, const std::filesystem::path& aside) {
    struct stat original {};
    if (::lstat(path.c_str(), &original) != 0)
        return {Kept::Failed, {}, std::strerror(errno)};
    constexpr int kMaxCopies = 1000;
    for (int n = 0; n < kMaxCopies; ++n) {
        const std::filesystem::path name =
            n == 0 ? aside : std::filesystem::path(aside.string() + "." + std::to_string(n));
        struct stat there {};
        if (::lstat(name.c_str(), &there) == 0) {
            if (S_ISREG(there.st_mode) && there.st_dev == original.st_dev &&
                there.st_ino == original.st_ino) {
                return {Kept::AlreadyKept, name, {}};
            }
            continue;  // an older copy, or something that is none: never replaced
        }
        if (errno != ENOENT)
            continue;
        if (::link(path.c_str(), name.c_str()) == 0)
            return {Kept::Copy, name, {}};
        if (errno == EEXIST)
            continue;  // made meanwhile
        // A filesystem without hard links: move it aside. Nothing is at name (just looked), and
        // a rename cannot be told to keep what is there, so this is the one window left.
        if (::rename(path.c_str(), name.c_str()) == 0)
            return {Kept::Copy, name, {}};
        return {Kept::Failed, {}, std::strerror(errno)};
    }
    return {Kept::Failed,
            {},
            "there are " + std::to_string(kMaxCopies) + " kept copies already; remove some"};
}

bool isTemporaryFileOf(std::string_view name, std::string_view targetName) {
    const std::string prefix = std::string(".").append(targetName).append(".");
    // For the target "save.json" the prefix ".save.json." has 11 characters, so a match has 17:
    // ".save.json.a1B2c3" passes and ".save.json.bak" does not. The suffix may hold only letters
    // and digits, as mkstemp's does.
    if (name.size() != prefix.size() + 6 || name.substr(0, prefix.size()) != prefix)
        return false;
    for (char c : name.substr(prefix.size())) {
        const bool alnum =
            (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!alnum)
            return false;
    }
    return true;
}

Replaced replaceFile(const std::filesystem::path& path, std::string_view data,
                     const FileIdentity& expected, std::string* error) {
    auto failed = [error](std::string why) {
        if (error)
            *error = std::move(why);
        return Replaced::Failed;
    };
    if (path.filename().empty())
        return failed("no file name");
    const std::filesystem::path folder =
        path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    // Beside the target (rename cannot cross filesystems), hidden, named after it.
    std::string pattern =
        (folder / std::string(".").append(path.filename().string()).append(".XXXXXX")).string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');

    Fd file(::mkstemp(name.data()));
    if (file.get() < 0)
        return failed(std::strerror(errno));
    const std::string temporary(name.data());
    auto abandonWith = [&temporary, &failed](std::string why) {
        ::unlink(temporary.c_str());
        return failed(std::move(why));
    };
    auto abandon = [&abandonWith]() { return abandonWith(std::strerror(errno)); };

    // A new file is 0644 like any other document (mkstemp makes it 0600); one that replaces a
    // file keeps that file's owner and mode, so that nothing is shown to more users than before.
    mode_t mode = 0644;
    if (expected.exists) {
        mode = static_cast<mode_t>(expected.mode & 0777);
        struct stat made {};
        if (::fstat(file.get(), &made) != 0)
            return abandon();
        if (made.st_uid != expected.owner || made.st_gid != expected.group) {
            if (::fchown(file.get(), static_cast<uid_t>(expected.owner),
                         static_cast<gid_t>(expected.group)) != 0) {
                if (made.st_uid != expected.owner)
                    return abandonWith("it belongs to another user (uid " +
                                       std::to_string(expected.owner) +
                                       "), whom the new file could not be given to");
                // The group cannot be kept: nobody of the new group may read it.
                mode &= ~static_cast<mode_t>(0070);
            }
        }
    }
    if (::fchmod(file.get(), mode) != 0)
        return abandon();
    if (!writeAll(file.get(), data))
        return abandon();
    if (!fsyncRetrying(file.get()))
        return abandon();
    if (::close(file.release()) != 0)
        return abandon();
    // Another writer may have replaced the file since it was read (a copy of the game without
    // the folder's lock): then this data was merged with a version that is gone.
    if (!identityOf(path).sameVersion(expected)) {
        ::unlink(temporary.c_str());
        return Replaced::Changed;
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0)
        return abandon();

    // The rename is only durable once the folder's entry is on disk too. The new file is in
    // place already (failing would claim the old one survived), so a folder that cannot be
    // synced costs durability, not the result.
    Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0)
        fsyncRetrying(dir.get());
    return Replaced::Done;
}

bool writeFileAtomically(const std::filesystem::path& requested, std::string_view data,
                         std::string* error) {
    const OwnFile own = ownFileTarget(requested);
    if (!own.refusal.empty()) {
        if (error)
            *error = own.refusal;
        return false;
    }
    // The version there now, checked again just before it is replaced.
    const FileIdentity now = identityOf(own.target);
    return replaceFile(own.target, data, now, error) == Replaced::Done;
}

}  // namespace platform
