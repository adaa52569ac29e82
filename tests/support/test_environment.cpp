// Linked into every test program: unless the caller says otherwise, tests run with SDL's dummy
// video and audio drivers. (Setting this through CTest's
// ENVIRONMENT property does not survive gtest_discover_tests, which splits the list.)
#include <cstdlib>

namespace {

struct TestEnvironment {
    TestEnvironment() {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
};

const TestEnvironment environment;

}  // namespace
