/*
 * Puts links on SDL's clipboard whole and reads its text back.
 */
#include "platform/share.h"

#include <SDL.h>

#include <memory>

namespace platform {

ShareResult shareLink(std::string_view link) {
    // SDL needs a terminating zero, which a string_view need not have.
    const std::string text(link);
    return SDL_SetClipboardText(text.c_str()) == 0 ? ShareResult::Clipboard : ShareResult::Failed;
}

bool linksCompletedByPage() {
    return false;
}

std::string clipboardText() {
    // SDL's own copy, which SDL_free must release.
    const std::unique_ptr<char, decltype(&SDL_free)> text(SDL_GetClipboardText(), &SDL_free);
    // Constructing a std::string from a null pointer is undefined.
    return text ? std::string(text.get()) : std::string();
}

}  // namespace platform
