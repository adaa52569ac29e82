#pragma once
// The game's side of the world board (docs/server-api.md): while the player has it on, each
// recorded score's run goes to the server in the background, the game never waiting for it.
// A run waits in the queue (world_queue.h) until the server answers it; one that cannot be
// sent (no network, the server down) is tried again later and at the next launch. A run the
// server refuses stays on this machine's board only, and the game says why once, in a small
// notice over the screens, never over a race. Boards, the player's world rank and runs to
// race against are fetched on request; their answers come back in a later frame.
//
// On the virtual clock (--fixed-step, --headless) each frame first waits for the answers
// under way, so a script sees the same answers at the same frame on every run.

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/http_client.h"
#include "views/frame_observer.h"
#include "views/ui_view.h"
#include "world_queue.h"
#include "world_settings.h"

/// A row of a world board.
struct WorldEntry {
    std::int64_t rank = 0;
    std::string name;
    std::int64_t score = 0;
    std::int64_t id = 0;
};

/// What a board request gave: the rows, or why there are none.
struct WorldBoardRows {
    bool answered = false;  // false: the server could not be reached, or said no (error)
    std::vector<WorldEntry> entries;
    std::string error;
};

class world_board final : private views::FrameObserver {
public:
    /// The server of a desktop game that was given none: scripts/server.sh's.
    static constexpr const char* kDesktopServer = "http://127.0.0.1:8080";
    /// How long a score that could not be sent waits before it is tried again.
    static constexpr double kRetrySeconds = 30;
    /// How long a notice stays.
    static constexpr double kNoticeSeconds = 5;

    /// Over the Documents folder (empty: nothing is kept, nothing is sent). A server given on
    /// the command line replaces the stored one and is kept. With virtualClock, each frame
    /// waits for the answers under way (above).
    world_board(std::filesystem::path documents, const std::optional<std::string>& server,
                bool virtualClock);
    ~world_board() override;
    world_board(const world_board&) = delete;
    world_board& operator=(const world_board&) = delete;

    /// Whether recorded scores go to the world board (off until the player turns it on).
    bool on() const { return settings_.on; }
    /// Turns it on or off, at once in the settings file. Turning it on sends what waits, and
    /// the last score recorded while it was off in this launch (the one the score board shows).
    void setOn(bool on);
    /// The server's address ("" in a page: the page's own origin).
    std::string server() const;
    const WorldSettings& settings() const { return settings_; }

    /// A score was recorded (a name entered): its run goes to the world board when it is on.
    void recorded(const std::vector<std::uint8_t>& run);
    /// Runs waiting to be sent (in the queue, and in memory where the queue could not keep
    /// them).
    std::size_t waiting() const { return queue_.waiting().size() + unkept_.size(); }

    /// Fetches a board ("all" or "daily/YYYY-MM-DD"), its best `limit` rows.
    void board(const std::string& which, int limit,
               std::function<void(const WorldBoardRows&)> done);
    /// Fetches the player's world rank on a board ("all", or the daily board of the last
    /// daily race sent): that of the best run this game sent there (nullopt when there is
    /// none, or it cannot be had).
    void playerRank(const std::string& which,
                    std::function<void(std::optional<std::int64_t>)> done);
    /// Fetches a run file from the world board (bytes, or nullopt and why not).
    void run(std::int64_t id, std::function<void(std::optional<std::string>, std::string)> done);

private:
    void frameWillBegin() override;
    void frameUpdate(double dt) override;
    double secondsUntilNextFrame() const override;
    void frameLoopSlept(double seconds) override;

    std::string url(const std::string& path) const;
    /// Puts a run in the queue, or in memory when the queue cannot keep it.
    void enqueue(const std::vector<std::uint8_t>& run);
    void sendNext();
    void sent(const platform::HttpAnswer& answer);
    /// The run just answered leaves the queue (or the runs waiting in memory).
    void doneWithSent();
    /// An accepted run: the player's best runs, kept when it beats them.
    void remember(const platform::HttpAnswer& answer);
    void say(const std::string& notice);
    void showNotices(double dt);
    using Handler = std::function<void(const platform::HttpAnswer&)>;
    void request(std::uint64_t id, Handler handler) { handlers_[id] = std::move(handler); }

    world_settings_file file_;
    world_queue queue_;
    WorldSettings settings_;
    bool virtualClock_ = false;
    std::unique_ptr<platform::HttpClient> http_;
    std::map<std::uint64_t, Handler> handlers_;
    std::optional<std::uint64_t> sending_;  // the queue's head under way
    std::filesystem::path sendingFile_;     // empty: the front of unkept_
    std::deque<std::string> unkept_;        // runs the queue could not keep, oldest first
    double untilRetry_ = 0;
    bool offlineSaid_ = false;  // that a score waits: once a launch  // > 0: the last send found no
                                // server; wait before the next
    std::optional<std::vector<std::uint8_t>> unsent_;  // recorded while off
    std::deque<std::string> notices_;
    std::shared_ptr<views::UIView> noticeView_;
    double noticeLeft_ = 0;
};
