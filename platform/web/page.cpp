#include "platform/web/page.h"

#include <emscripten.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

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
