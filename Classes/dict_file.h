#pragma once
// A small file of the game's own beside the saved store in the Documents folder: an XML
// property list with a dictionary at its root (the daily race's, the world board's). Read at
// any time; changed only under the folder's lock, read again, changed and replaced atomically,
// so two copies of the game keep each other's changes. A file that cannot be read is kept
// beside it (".unreadable") before the first change replaces it.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/plist.h"

namespace dict_file {

/// The dictionary in file, or null (Kind::Other) when it is missing or unreadable; unreadable
/// (when given) says why a file that is there could not be used.
platform::PlistValue read(const std::filesystem::path& file, std::size_t maxBytes,
                          std::string* unreadable = nullptr);

/// Under folder's lock (waiting up to 3 s for another copy), gives change the dictionary the
/// file holds now (read) and writes back the one it returns. `what` names the file's content
/// in messages ("the daily race"). False, said on standard error, when nothing was written
/// (another copy held the lock, or the file could not be kept aside or written): the old file
/// stays whole.
bool update(const std::filesystem::path& folder, const std::string& name, std::size_t maxBytes,
            const std::string& what,
            const std::function<platform::PlistValue(const platform::PlistValue&)>& change);

}  // namespace dict_file
