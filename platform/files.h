#pragma once
// Reading and durably replacing small files.

#include <cstddef>
#include <cstdint>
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

/// One version of a file: a file replaced or rewritten since has another. Taken from the file
/// read (readFile) or from the path (identityOf), never through a symbolic link at the end.
struct FileIdentity {
    bool exists = false;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t modifiedSeconds = 0;
    std::int64_t modifiedNanoseconds = 0;
    std::uint32_t owner = 0;
    std::uint32_t group = 0;
    std::uint32_t mode = 0;  // the permission bits

    /// The same file, unchanged: both missing, or the same inode, size and modification time.
    bool sameVersion(const FileIdentity& other) const;
};

/// What is at path now, without following a symbolic link there.
FileIdentity identityOf(const std::filesystem::path& path);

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
/// than maxBytes (problem, when given, then says which). identity, when given, is that of the
/// file read (exists false when it is missing).
std::optional<std::string> readFile(const std::filesystem::path& path,
                                    std::size_t maxBytes = 64u << 20,
                                    FileProblem* problem = nullptr,
                                    FileIdentity* identity = nullptr);

/// Where the player's own file at path (the saved settings, the window size) is read and
/// written: path itself when it is no symbolic link, else the regular file its chain of links
/// ends at, so the link stays a link. A link is followed only when every link of the chain
/// and the file it ends at belong to the user running the game and that file is a regular
/// one: another user's link or file, a link to a folder and a link to nothing are refused
/// (refusal says why), since following them would read or replace what is not the player's.
/// Anything there that is not a regular file (a device, a FIFO, a folder) is refused too.
struct OwnFile {
    std::filesystem::path target;
    std::string refusal;  // empty when target may be used
};
OwnFile ownFileTarget(const std::filesystem::path& path);

/// What replaceFile did.
enum class Replaced {
    Done,     // the file now holds the data
    Changed,  // the file is no longer the expected version: nothing was replaced
    Failed,   // the data could not be written: the old file is untouched
};

/// Replaces the file at target (no symbolic link: see ownFileTarget) with data, provided it
/// is still the expected version (a missing file is expected missing), so that a save never
/// replaces a version it did not read. A crash at any moment leaves either the old file or the
/// new one, never a mix: temporary file beside the target, write all, fsync, close, check,
/// rename, fsync the folder. The new file keeps the old one's owner and permission bits (a
/// new file is 0644); where the owner cannot be kept nothing is replaced. On failure the
/// temporary file is removed and error (when given) says why.
Replaced replaceFile(const std::filesystem::path& target, std::string_view data,
                     const FileIdentity& expected, std::string* error = nullptr);

/// Replaces the file at path with data, as replaceFile does with the version there now, at
/// the target ownFileTarget gives (a refused link fails with the refusal as error).
bool writeFileAtomically(const std::filesystem::path& path, std::string_view data,
                         std::string* error = nullptr);

/// What keepAside did.
enum class Kept {
    Copy,         // the file is now kept as the name given
    AlreadyKept,  // this very file was kept under that name before
    Failed,
};
struct KeptAside {
    Kept kept = Kept::Failed;
    std::filesystem::path name;  // where the copy is (Copy, AlreadyKept)
    std::string error;           // why not (Failed)
};

/// Keeps the file at path as a copy before something replaces it, under the first of aside,
/// aside.1, aside.2 ... where nothing is: a hard link (the file itself stays), or where links
/// are not possible a rename. A copy kept earlier is never replaced, and only a regular file
/// counts as one: a folder or a link under such a name is passed over. The same file kept
/// earlier (a save that failed after keeping it) is not kept twice.
KeptAside keepAside(const std::filesystem::path& path, const std::filesystem::path& aside);

/// Whether name is one of the temporary files writeFileAtomically makes for target's name
/// (".NAME.XXXXXX"): one left behind by a write that was cut short.
bool isTemporaryFileOf(std::string_view name, std::string_view targetName);

}  // namespace platform
