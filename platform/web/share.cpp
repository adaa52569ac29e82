// In a page the link goes to the page (web/library_vantrel.js), which puts its own address
// in front of the link's "#run=…" and offers it to the browser's share sheet, or writes it to
// the clipboard where there is none.

#include "platform/share.h"

#include <cstdlib>
#include <memory>

extern "C" {
int vantrel_js_share(const char* link);
char* vantrel_js_last_shared();
}

namespace platform {

ShareResult shareLink(std::string_view link) {
    const std::string text(link);
    switch (vantrel_js_share(text.c_str())) {
        case 1:
            return ShareResult::ShareSheet;
        case 2:
            return ShareResult::Clipboard;
        default:
            return ShareResult::Failed;
    }
}

bool linksCompletedByPage() {
    return true;
}

std::string clipboardText() {
    // A page cannot read the clipboard without asking; the last link it was given stands in.
    // The page's copy, made with malloc.
    const std::unique_ptr<char, decltype(&std::free)> text(vantrel_js_last_shared(), &std::free);
    return text ? std::string(text.get()) : std::string();
}

}  // namespace platform
