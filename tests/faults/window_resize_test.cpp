// A window resized from outside to 32767 x 32767, on the real binary under Xvfb with a window
// manager: the window stays within the biggest display, the game plays on, remembers no
// impossible size and ends with its save.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "faults/fault_run.h"
#include "support/run_game.h"

namespace {

constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 1024;

/// Starts a program in the background; its pid, or -1.
pid_t spawn(std::vector<std::string> args, const std::string& display, int keepFd = -1) {
    const pid_t pid = fork();
    if (pid == 0) {
        if (!display.empty())
            setenv("DISPLAY", display.c_str(), 1);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        for (int fd = 3; fd < 256; ++fd)
            if (fd != keepFd)
                close(fd);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

void stop(pid_t pid) {
    if (pid > 0) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
}

/// An X server of its own for one test, on the first free display number, with a window
/// manager on it; both gone with it.
class VirtualScreen {
public:
    explicit VirtualScreen(const std::filesystem::path& scratch) {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        const std::string size =
            std::to_string(kScreenWidth) + "x" + std::to_string(kScreenHeight) + "x24";
        server_ = spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", size,
                         "-nolisten", "tcp"},
                        "", fds[1]);
        close(fds[1]);
        char buffer[16] = {};
        const ssize_t n = server_ > 0 ? read(fds[0], buffer, sizeof buffer - 1) : -1;
        close(fds[0]);
        if (n <= 1)
            return;
        const std::string display = ":" + std::string(buffer, static_cast<std::size_t>(n - 1));
        // The window manager says it is up by making a file.
        const std::filesystem::path up = scratch / "wm-up";
        manager_ = spawn({"openbox", "--startup", "touch " + up.string()}, display);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!std::filesystem::exists(up) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (std::filesystem::exists(up))
            display_ = display;
    }
    ~VirtualScreen() {
        stop(manager_);
        stop(server_);
    }
    /// ":N", or empty when Xvfb or the window manager could not start.
    const std::string& display() const { return display_; }

private:
    pid_t server_ = -1;
    pid_t manager_ = -1;
    std::string display_;
};

/// The game's environment on that screen. The X libraries keep some memory to the end, which
/// the sanitizer build would report as the game's leak: leaks are not looked for in this run
/// (its other checks stay on). The game draws with SDL's software renderer into its window's
/// surface, not through OpenGL: Mesa's software OpenGL (llvmpipe) on Xvfb crashes now and then
/// inside its own drawing code while the X window is resized under it (3 in 84 rounds here,
/// none in 40 with the software renderer), and what is tested here is the game's answer to the
/// size, not Mesa.
std::vector<std::pair<std::string, std::string>> windowedEnv(const VirtualScreen& screen) {
    return {{"DISPLAY", screen.display()},
            {"SDL_VIDEODRIVER", "x11"},
            {"ASAN_OPTIONS", "detect_leaks=0:abort_on_error=1"},
            {"SDL_RENDER_DRIVER", "software"},
            {"SDL_FRAMEBUFFER_ACCELERATION", "0"}};  // its window surface: no OpenGL
}

}  // namespace

TEST(WindowResize, AnImpossibleSizeIsPutBackAndNotRemembered) {
    if (std::system("command -v xdotool >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no xdotool here";
    testgame::GameDir dir;
    const VirtualScreen screen(dir.root());
    if (screen.display().empty())
        GTEST_SKIP() << "no Xvfb or openbox here";

    const faults::Rendezvous shown(dir.path("shown.fifo"));
    const faults::Rendezvous resized(dir.path("resized.fifo"));
    const std::vector<std::string> args = faults::windowedArgs(dir);
    const pid_t game =
        faults::startFaulty(dir,
                            "at 2.5 screenshot " + shown.name() + "\nat 2.6 screenshot " +
                                resized.name() + "\nat 4 dump end.json\nat 4.1 terminate\n",
                            faults::FaultOptions().withArgs(args).withEnv(windowedEnv(screen)));
    ASSERT_TRUE(shown.pass()) << faults::describe(faults::finishFaulty(dir, game, 5));
    // The screen is the game's alone: its one window is the one named vantrel. The window
    // manager holds it to the limits the game gives.
    const std::string resize = "DISPLAY=" + screen.display() +
                               " xdotool search --name '^vantrel$' windowsize %@ 32767 32767";
    EXPECT_EQ(std::system(resize.c_str()), 0);
    ASSERT_TRUE(resized.pass()) << faults::describe(faults::finishFaulty(dir, game, 5));

    const faults::FaultRun run = faults::finishFaulty(dir, game, 60);
    ASSERT_EQ(run.status, 0) << faults::describe(run);
    EXPECT_EQ(dir.dump("end.json")["scene"].str(), "menu_screen");
    std::istringstream remembered(testgame::readText(dir.data() / "vantrel-window.txt"));
    int w = 0;
    int h = 0;
    ASSERT_TRUE(remembered >> w >> h);
    EXPECT_LE(w, kScreenWidth);
    EXPECT_LE(h, kScreenHeight);
    EXPECT_TRUE(testgame::readText(dir.savedFile()).find("<plist") != std::string::npos);
}
