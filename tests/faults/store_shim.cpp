// Preloaded into the game by the store's sharing tests (LD_PRELOAD), to make what cannot be
// timed from outside happen on the real binary:
//   VANTREL_SHIM_FLOCK_FAILS=1     flock fails with ENOLCK, as on a network mount without locks
//   VANTREL_SHIM_STOP_AT=rename    the process stops itself (SIGSTOP) once, at the store's
//                                  rename over "SelectedColor.txt"
//   VANTREL_SHIM_STOP_AT=fsync     ... once, at the fsync of the store's temporary file
// Built without the sanitizers: it sits in front of the game's own C library calls only.

#include <dlfcn.h>
#include <errno.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

namespace {

template <typename F>
F realFunction(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

bool endsWith(const char* text, const char* tail) {
    const size_t n = strlen(text);
    const size_t m = strlen(tail);
    return n >= m && strcmp(text + n - m, tail) == 0;
}

void stopOnceAt(const char* point) {
    static bool stopped = false;
    const char* wanted = getenv("VANTREL_SHIM_STOP_AT");
    if (stopped || wanted == nullptr || strcmp(wanted, point) != 0)
        return;
    stopped = true;
    raise(SIGSTOP);
}

}  // namespace

extern "C" {

int flock(int fd, int operation) {
    if (getenv("VANTREL_SHIM_FLOCK_FAILS") != nullptr) {
        errno = ENOLCK;
        return -1;
    }
    static const auto real = realFunction<int (*)(int, int)>("flock");
    return real(fd, operation);
}

int rename(const char* from, const char* to) {
    if (endsWith(to, "/SelectedColor.txt"))
        stopOnceAt("rename");
    static const auto real = realFunction<int (*)(const char*, const char*)>("rename");
    return real(from, to);
}

int fsync(int fd) {
    char link[64];
    char name[4096];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, name, sizeof name - 1);
    if (n > 0) {
        name[n] = '\0';
        if (strstr(name, "/.SelectedColor.txt.") != nullptr)
            stopOnceAt("fsync");
    }
    static const auto real = realFunction<int (*)(int)>("fsync");
    return real(fd);
}

}  // extern "C"
