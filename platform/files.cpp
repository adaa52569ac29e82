/*
 * Reads files up to a size limit and replaces them by renaming a finished temporary file over the
 * target. checkRegularFile and readFile both open without blocking and let checkOpened judge the
 * open descriptor rather than the path, so the file readFile checks is the very one it reads.
 * writeFileAtomically resolves links through writeTarget first, and isTemporaryFileOf recognises
 * the names it gives its temporary files. The low-level helpers report failure through errno,
 * which must be turned into text before another system call can change it.
 */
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
FileProblem checkOpened(const Fd& file, std::size_t maxBytes) {
    if (file.get() < 0) {
        // errno still comes from the caller's open, so nothing that may change it can go between
        // that call and this one.
        const int err = errno;
        // ENOTDIR means a parent in the path is not a folder, so no file can exist there and it
        // counts as missing.
        if (err == ENOENT || err == ENOTDIR)
            return {FileCheck::Missing, "there is no such file"};
        return {FileCheck::Unreadable, std::strerror(err)};
    }
    struct stat info {};
    if (::fstat(file.get(), &info) != 0)
        return {FileCheck::Unreadable, std::strerror(errno)};
    // The type is tested before the size because st_size does not tell how much a FIFO or a device
    // would deliver.
    if (!S_ISREG(info.st_mode))
        return {FileCheck::NotRegular,
                std::string("it is ") + kindOf(info.st_mode) + ", not a regular file"};
    if (static_cast<std::uintmax_t>(info.st_size) > maxBytes)
        return tooBig(maxBytes);
    // O_NONBLOCK was needed only to open a FIFO without waiting. A failure to clear it is ignored,
    // as the file is known to be regular by now.
    const int flags = ::fcntl(file.get(), F_GETFL);
    if (flags >= 0)
        ::fcntl(file.get(), F_SETFL, flags & ~O_NONBLOCK);
    return {};
}

}  // namespace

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
                                    FileProblem* problem) {
    auto fail = [problem](FileProblem found) -> std::optional<std::string> {
        if (problem)
            *problem = std::move(found);
        return std::nullopt;
    };
    Fd file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    FileProblem found = checkOpened(file, maxBytes);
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
        // Tested before appending, so data never exceeds maxBytes even if the file grew after
        // fstat. Exactly maxBytes is accepted, one byte more is refused.
        if (data.size() + static_cast<std::size_t>(n) > maxBytes)
            return fail(tooBig(maxBytes));
        data.append(buffer, static_cast<std::size_t>(n));
    }
    // Clears anything an earlier call left in the caller's object.
    if (problem)
        *problem = {};
    return data;
}

std::filesystem::path writeTarget(const std::filesystem::path& path) {
    std::filesystem::path target = path;
    // A loop of links (or a very long chain) ends where it is: the write then fails on it.
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code ec;
        // A name that does not exist is not a symlink either, so a dangling chain ends at the file
        // still to be created.
        if (!std::filesystem::is_symlink(target, ec))
            break;
        const std::filesystem::path next = std::filesystem::read_symlink(target, ec);
        if (ec)
            break;
        // A relative link counts from the folder holding it: /a/cfg pointing to ../b/x becomes
        // /a/../b/x, which is normalised to /b/x at the end.
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
    return target.lexically_normal();
}

Kept keepAside(const std::filesystem::path& path, const std::filesystem::path& aside,
               std::string* error) {
    // link refuses an existing name in the same step that would create it, so an older copy cannot
    // be overwritten here.
    if (::link(path.c_str(), aside.c_str()) == 0)
        return Kept::Copy;
    int err = errno;
    if (err == EEXIST)
        return Kept::OlderCopyThere;
    // A filesystem without hard links: move it aside, unless something is there (rename
    // would replace that).
    struct stat there {};
    // lstat does not follow links, so even a dangling link at aside counts as something there.
    if (::lstat(aside.c_str(), &there) == 0)
        return Kept::OlderCopyThere;
    if (::rename(path.c_str(), aside.c_str()) == 0)
        return Kept::Copy;
    // Taken again because the error to report is now rename's, not link's.
    err = errno;
    if (error)
        *error = std::strerror(err);
    return Kept::Failed;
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

bool writeFileAtomically(const std::filesystem::path& requested, std::string_view data,
                         std::string* error) {
    auto failed = [error](std::string why) {
        if (error)
            *error = std::move(why);
        return false;
    };
    // Resolved before anything else, since rename would replace the link itself and the temporary
    // file must sit beside the real target.
    const std::filesystem::path path = writeTarget(requested);
    if (path.filename().empty())
        return failed("no file name");
    // A bare file name has an empty parent, which could not be opened for the final sync, so "."
    // stands in.
    const std::filesystem::path folder =
        path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    // Beside the target (rename cannot cross filesystems), hidden, named after it.
    std::string pattern =
        (folder / std::string(".").append(path.filename().string()).append(".XXXXXX")).string();
    // mkstemp writes the chosen name over the X's, so it needs a writable, null-terminated buffer.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');

    Fd file(::mkstemp(name.data()));
    if (file.get() < 0)
        return failed(std::strerror(errno));
    const std::string temporary(name.data());
    auto abandon = [&temporary, &failed]() {
        // The reason is copied before unlink, which may overwrite errno.
        const std::string why = std::strerror(errno);
        ::unlink(temporary.c_str());
        return failed(why);
    };
    // mkstemp makes the file 0600; a settings file is 0644 like any other document.
    if (::fchmod(file.get(), 0644) != 0)
        return abandon();
    if (!writeAll(file.get(), data))
        return abandon();
    // The data must reach the disk before the rename, or a crash could leave the target's name on
    // incomplete contents.
    if (!fsyncRetrying(file.get()))
        return abandon();
    // Closed by hand because close can still report a write error, which the destructor would
    // ignore.
    if (::close(file.release()) != 0)
        return abandon();
    if (::rename(temporary.c_str(), path.c_str()) != 0)
        return abandon();

    // The rename is only durable once the folder's entry is on disk too. The new file is in
    // place already (false would claim the old one survived), so a folder that cannot be
    // synced costs durability, not the result.
    Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0)
        fsyncRetrying(dir.get());
    return true;
}

}  // namespace platform
