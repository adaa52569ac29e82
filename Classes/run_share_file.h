#pragma once
// Sharing a run and opening a shared one. Shared, a run becomes its link (run_share.h), handed
// to the system (the clipboard, or the page's share sheet) and, on the desktop, a run file in
// the Documents folder's "Shared" folder as well, to send as it is. Opened, a file may hold
// either: a run's own bytes, or a text with its link.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "run_file.h"

struct SharedRun {
    std::string link;            // the link handed on
    std::filesystem::path file;  // the run file written beside it (desktop), or empty
    std::string message;         // what happened, for the player
};

/// Shares run: its link to the clipboard or share sheet, and a file in documents/Shared.
SharedRun shareRun(const Run& run, const std::filesystem::path& documents);

/// The run in what a shared file holds (a run file's bytes, or a text holding its link), or
/// null with a sentence for the player in error: a link or file that is cut short, altered,
/// larger than 64 KB, of another version, or not a run at all.
std::shared_ptr<const Run> readSharedRun(std::string_view bytes, std::string* error);
