#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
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
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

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

}  // namespace

std::optional<std::string> readFile(const std::filesystem::path& path, std::size_t maxBytes) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string data;
    char buffer[64 * 1024];
    // Read in chunks rather than trusting the size, which can change under us.
    while (in) {
        in.read(buffer, sizeof buffer);
        const auto got = static_cast<std::size_t>(in.gcount());
        if (data.size() + got > maxBytes)
            return std::nullopt;
        data.append(buffer, got);
    }
    if (in.bad())
        return std::nullopt;
    return data;
}

bool writeFileAtomically(const std::filesystem::path& path, std::string_view data) {
    if (path.filename().empty())
        return false;
    const std::filesystem::path folder =
        path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    // Beside the target (rename cannot cross filesystems), hidden, named after it.
    std::string pattern = (folder / ("." + path.filename().string() + ".XXXXXX")).string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');

    Fd file(::mkstemp(name.data()));
    if (file.get() < 0)
        return false;
    const std::string temporary(name.data());
    auto abandon = [&temporary]() {
        ::unlink(temporary.c_str());
        return false;
    };
    // mkstemp makes the file 0600; a settings file is 0644 like any other document.
    if (::fchmod(file.get(), 0644) != 0)
        return abandon();
    if (!writeAll(file.get(), data))
        return abandon();
    if (!fsyncRetrying(file.get()))
        return abandon();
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
