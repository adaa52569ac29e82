#pragma once
// Reading and durably replacing small files.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

/// What opening a file for reading found.
enum class FileCheck {
    Usable,      // a regular file within the size limit, open for reading
    Missing,     // nothing at the path (or a dangling link)
    NotRegular,  // a folder, a FIFO, a device or a socket
    TooBig,      // more bytes than the limit
    Unreadable,  // no read permission, or another error
};

struct FileProblem {
    FileCheck check = FileCheck::Usable;
    std::string reason;  // one phrase for a message: "it is a FIFO, not a regular file"
};

/// Whether path is a regular file of at most maxBytes that can be opened for reading. Never
/// blocks: a FIFO or a device is recognised without waiting for a writer.
FileProblem checkRegularFile(const std::filesystem::path& path, std::size_t maxBytes);

/// Whether a resource (a picture, a sound) may be loaded from path: a regular file of at most
/// maxBytes. A FIFO or a device would hang the loader and a huge file is not ours: those are
/// refused with one line on standard error saying why ("kind" names what it is), and count as
/// missing. A missing file is false too, silently: its caller reports it.
bool resourceFileUsable(const std::filesystem::path& path, std::size_t maxBytes,
                        std::string_view kind);

/// The whole file, or nullopt when it is missing, not a regular file, unreadable or larger
/// than maxBytes (problem, when given, then says which).
std::optional<std::string> readFile(const std::filesystem::path& path,
                                    std::size_t maxBytes = 64u << 20,
                                    FileProblem* problem = nullptr);

/// Where a write to path lands: path itself, or, when it is a symbolic link, the file the
/// link chain ends at (which need not exist yet), so the link stays a link.
std::filesystem::path writeTarget(const std::filesystem::path& path);

/// Replaces path with data so that a crash at any moment leaves either the old file or the
/// new one, never a mix: temporary file beside the target, write all, fsync, close, rename,
/// fsync the folder. A symbolic link is followed (the file it points at is replaced). On
/// failure the temporary file is removed, the old file is untouched, error (when given) says
/// why and false is returned.
bool writeFileAtomically(const std::filesystem::path& path, std::string_view data,
                         std::string* error = nullptr);

/// What keepAside did.
enum class Kept { Copy, OlderCopyThere, Failed };

/// Keeps the file at path under the name aside too, before something replaces it: a hard
/// link (the file itself stays), or where links are not possible a rename. Nothing is done
/// when something is at aside already: the oldest copy is kept. On failure error says why.
Kept keepAside(const std::filesystem::path& path, const std::filesystem::path& aside,
               std::string* error = nullptr);

/// Whether name is one of the temporary files writeFileAtomically makes for target's name
/// (".NAME.XXXXXX"): one left behind by a write that was cut short.
bool isTemporaryFileOf(std::string_view name, std::string_view targetName);

}  // namespace platform
