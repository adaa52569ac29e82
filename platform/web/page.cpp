#include "platform/web/page.h"

#include <SDL.h>
#include <emscripten.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

// Defined by web/library_vantrel.js.
extern "C" {
void vantrel_js_launched();
void vantrel_js_first_frame();
void vantrel_js_ended();
int vantrel_js_persist();
int __real_fsync(int fd);
}

namespace platform::page {

void launched() {
    vantrel_js_launched();
}

void firstFrameShown() {
    vantrel_js_first_frame();
}

void gameEnded() {
    vantrel_js_ended();
}

bool persistStorage() {
    return vantrel_js_persist() == 0;
}

}  // namespace platform::page

extern "C" {

EMSCRIPTEN_KEEPALIVE void vantrel_page_life_cycle(int event) {
    using platform::page::LifeCycle;
    switch (event) {
        case 0:
            platform::page::lifeCycle(LifeCycle::Hidden);
            break;
        case 1:
            platform::page::lifeCycle(LifeCycle::Shown);
            break;
        default:
            platform::page::lifeCycle(LifeCycle::Closing);
            break;
    }
}

/// What the phone's keyboard typed into the page's text field (web/page/page.js): first
/// `erase` characters taken back, then `utf8` typed, as the keyboard's keys and text input
/// would give them. Only while the game takes text (a name field is being edited).
EMSCRIPTEN_KEEPALIVE void vantrel_page_text(const char* utf8, int erase) {
    if (SDL_IsTextInputActive() == SDL_FALSE)
        return;
    SDL_Window* focus = SDL_GetKeyboardFocus();
    const Uint32 windowId = focus != nullptr ? SDL_GetWindowID(focus) : 0;
    for (int i = 0; i < erase && i < 1000; ++i) {
        for (Uint32 type : {static_cast<Uint32>(SDL_KEYDOWN), static_cast<Uint32>(SDL_KEYUP)}) {
            SDL_Event key{};
            key.type = type;
            key.key.windowID = windowId;
            key.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
            key.key.keysym.scancode = SDL_SCANCODE_BACKSPACE;
            key.key.keysym.sym = SDLK_BACKSPACE;
            SDL_PushEvent(&key);
        }
    }
    // A text event holds at most 31 bytes: longer text goes in pieces, cut between characters.
    std::string_view rest = utf8 != nullptr ? utf8 : "";
    while (!rest.empty()) {
        std::size_t n = std::min<std::size_t>(rest.size(), sizeof(SDL_TextInputEvent::text) - 1);
        while (n < rest.size() && n > 0 && (static_cast<unsigned char>(rest[n]) & 0xC0) == 0x80)
            --n;
        if (n == 0)
            break;
        SDL_Event text{};
        text.type = SDL_TEXTINPUT;
        text.text.windowID = windowId;
        std::memcpy(text.text.text, rest.data(), n);
        SDL_PushEvent(&text);
        rest.remove_prefix(n);
    }
}

/// Every fsync goes through here (the link wraps it). A file in the page's file system is
/// only in memory; what makes it durable is the browser's storage. A durable replace ends by
/// syncing the file's folder, so syncing a folder stores the saved files.
int __wrap_fsync(int fd) {
    struct stat status {};
    if (fstat(fd, &status) == 0 && S_ISDIR(status.st_mode)) {
        if (!platform::page::persistStorage()) {
            errno = EIO;
            return -1;
        }
        return 0;
    }
    return __real_fsync(fd);
}

}  // extern "C"
