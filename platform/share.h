#pragma once
// Handing a link to the player's system, to send on: on the desktop it goes on the clipboard;
// in a page the browser's share sheet takes it, or its clipboard where there is no share
// sheet (the page joins the link's "#…" part to its own address first).

#include <string>
#include <string_view>

namespace platform {

enum class ShareResult {
    Clipboard,   // the link is on the clipboard
    ShareSheet,  // the system's share sheet was asked to show it
    Failed,      // nothing took it
};

/// Hands the link on; `link` is a whole link on the desktop, and in a page a fragment
/// ("#run=…") that the page's address is put in front of.
ShareResult shareLink(std::string_view link);

/// Whether links are handed on as their "#…" part alone, for the page to complete (in a
/// page), or whole (on the desktop).
bool linksCompletedByPage();

/// The clipboard's text now (empty when there is none): what the player pasted, and the
/// tests' way of reading what a share put there.
std::string clipboardText();

}  // namespace platform
