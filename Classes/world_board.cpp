/*
 * Sends finished races to the world board's server, asks it for boards, ranks and runs, and shows
 * notices over the screen. A run goes from recorded into the queue, or into memory when the queue
 * cannot keep it, and sendNext posts one at a time; sent then drops the run or starts the retry
 * timer. Answers come later: frameUpdate collects them and calls the handler stored under the
 * answer's id. It also counts down the retry and moves the notices along, which wait while a race
 * runs.
 */
#include "world_board.h"

#include <cstdio>
#include <limits>

#include "engine/director.h"
#include "engine/layer.h"
#include "engine/scene.h"
#include "views/ui_application.h"
#include "views/ui_color.h"
#include "views/ui_label.h"
#include "world_json.h"

namespace {

// The notice: the race notices' colour and font, a little smaller, over a dark band at the
// top of the screen, up to three lines.
constexpr std::size_t kNoticeLineChars = 44;
constexpr std::size_t kNoticeLines = 3;
constexpr float kNoticeLineHeight = 16;

// Wraps at spaces, greedily. With 40 characters on a line, a word of 3 still fits (40 + 1 + 3 =
// 44) and a word of 4 starts the next line. An empty text gives one empty line, so the result is
// never empty.
std::vector<std::string> noticeLines(const std::string& text) {
    std::vector<std::string> lines(1);
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find(' ', at);
        if (end == std::string::npos)
            end = text.size();
        const std::string wordText = text.substr(at, end - at);
        // A word longer than a whole line is not split: on an empty line it is taken as it is.
        if (!lines.back().empty() && lines.back().size() + 1 + wordText.size() > kNoticeLineChars) {
            if (lines.size() == kNoticeLines) {
                // The dots come on top of the line's characters, so a full last line of 44 ends up
                // 47 long.
                lines.back() += "...";
                break;
            }
            lines.emplace_back();
        }
        if (!lines.back().empty())
            lines.back() += ' ';
        lines.back() += wordText;
        at = end + 1;
    }
    return lines;
}

std::shared_ptr<views::UIView> noticeView(const std::string& text) {
    const std::vector<std::string> lines = noticeLines(text);
    // The 8 is the margin of 4 above and below the labels: one line gives a band 24 high, three
    // lines give 56.
    const float height = kNoticeLineHeight * static_cast<float>(lines.size()) + 8;
    auto band = views::UIView::create({{8, 6}, {304, height}});
    band->setBackgroundColor(views::UIColor::colorWithRGBA(0.05f, 0.03f, 0.12f, 0.82f));
    // The band lies over the screen's own controls, so it must not take their touches.
    band->setUserInteractionEnabled(false);
    float y = 4;
    for (const std::string& line : lines) {
        auto label = views::UILabel::create({{6, y}, {292, kNoticeLineHeight}});
        label->setTextAlignment(views::UITextAlignment::Center);
        label->setBackgroundColor(views::UIColor::clearColor());
        label->setTextColor(views::UIColor::colorWithRGBA(1.0f, 214 / 255.0f, 98 / 255.0f, 1));
        label->setFont(views::UIFont::fontWithName("Helvetica", 13));
        label->setText(line);
        band->addSubview(label);
        y += kNoticeLineHeight;
    }
    return band;
}

// True while the running scene's main layer is the race, recognised by its class name; a renamed
// class would let notices show during a race.
bool raceRunning() {
    if (!engine::Director::hasSharedDirector())
        return false;
    const engine::Scene* scene = engine::Director::sharedDirector().runningScene();
    const engine::Layer* layer = scene != nullptr ? scene->mainLayer() : nullptr;
    return layer != nullptr && layer->className() == "HelloWorld";
}

/// The server's reason in a refusal, or a few words of its status.
std::string refusalReason(const platform::HttpAnswer& answer) {
    // A body that is not JSON, or has no "error" text, falls through to the status, as in "the
    // server answered 502".
    if (const auto json = parseJson(answer.body)) {
        if (const auto error = json->text("error"))
            return *error;
    }
    return "the server answered " + std::to_string(answer.status);
}

/// Whether the server took the run (201), or had taken it already (409, with its id).
bool accepted(int status) {
    return status == 201 || status == 409;
}

/// Whether the server looked at the run and said no: the run can never be taken as it is.
/// Anything else (no answer, a server busy or down, a page that serves no API) is worth
/// trying again later.
bool refused(const platform::HttpAnswer& answer) {
    const bool runStatus = answer.status == 400 || answer.status == 413 || answer.status == 415 ||
                           answer.status == 422;
    const auto json = parseJson(answer.body);
    // The status alone is not enough: a 400 without an "error" text in a JSON body may come from
    // something other than the board, so the run stays waiting.
    return runStatus && json && json->text("error");
}

}  // namespace

world_board::world_board(std::filesystem::path documents, const std::optional<std::string>& server,
                         bool virtualClock)
    : file_(documents),
      queue_(documents),
      virtualClock_(virtualClock),
      http_(std::make_unique<platform::HttpClient>()) {
    settings_ = file_.load();
    // A server given at launch replaces the stored one and stays for later launches; the file is
    // touched only when the two differ.
    if (server && *server != settings_.server) {
        settings_.server = *server;
        // Only this one field is changed in the stored settings, so what another copy of the game
        // saved in the others is kept.
        file_.update([&](WorldSettings& stored) { stored.server = *server; });
    }
    if (views::UIApplication::exists())
        views::UIApplication::sharedApplication().addFrameObserver(this);
    // Runs left waiting by an earlier session go out now. This comes last because it needs the
    // settings, the queue and the HTTP client.
    sendNext();
}

world_board::~world_board() {
    if (views::UIApplication::exists())
        views::UIApplication::sharedApplication().removeFrameObserver(this);
    if (noticeView_)
        noticeView_->removeFromSuperview();
}

void world_board::setOn(bool on) {
    settings_.on = on;
    file_.update([on](WorldSettings& stored) { stored.on = on; });
    // The last run recorded while the board was off joins the queue now; clearing it keeps a
    // second switch from queueing it again.
    if (on && unsent_) {
        enqueue(*unsent_);
        unsent_.reset();
    }
    // Switching ends any wait for a retry, so turning the board on tries at once. When it is
    // turned off, sendNext returns at its first test.
    untilRetry_ = 0;
    sendNext();
}

std::string world_board::server() const {
    if (!settings_.server.empty())
        return settings_.server;
    // In a page an empty server leaves url with the bare path, which the browser resolves against
    // the page's own site.
    return platform::HttpClient::inPage() ? "" : kDesktopServer;
}

std::string world_board::url(const std::string& path) const {
    // The paths begin with a slash, so those at the end of the server's text are dropped first to
    // avoid a doubled one.
    std::string base = server();
    while (base.ends_with('/')) base.pop_back();
    return base + path;
}

void world_board::recorded(const std::vector<std::uint8_t>& run) {
    if (!settings_.on) {
        // Only one run is held here: the next race recorded while the board is off replaces it.
        unsent_ = run;  // turned on on the board that follows, it is sent after all
        return;
    }
    enqueue(run);
    sendNext();
}

void world_board::enqueue(const std::vector<std::uint8_t>& run) {
    if (queue_.add(run))
        return;
    // The queue could not keep it (a full disk, no Documents folder): it waits in memory for
    // as long as the game runs.
    unkept_.emplace_back(run.begin(), run.end());
    if (unkept_.size() > world_queue::kMaxWaiting)
        unkept_.pop_front();
}

void world_board::doneWithSent() {
    if (!sendingFile_.empty())
        queue_.remove(sendingFile_);
    else if (!unkept_.empty())
        unkept_.pop_front();
}

void world_board::sendNext() {
    // One post at a time: sending_ stays set until sent clears it, and a running retry timer holds
    // back new runs too.
    if (!settings_.on || sending_ || untilRetry_ > 0)
        return;
    for (const auto& file : queue_.waiting()) {
        std::optional<std::string> bytes = queue_.read(file);
        if (!bytes) {
            queue_.remove(file);  // gone, or not ours to send
            continue;
        }
        // Remembered so that doneWithSent can remove exactly this file; until then it stays in the
        // queue, and a game closed in between sends it again.
        sendingFile_ = file;
        sending_ = http_->post(url("/api/v1/runs"), std::move(*bytes), "application/octet-stream");
        request(*sending_, [this](const platform::HttpAnswer& answer) { sent(answer); });
        return;
    }
    if (!unkept_.empty()) {
        // Runs in memory go only when no queued file could be sent. The empty name tells
        // doneWithSent that the run came from memory.
        sendingFile_.clear();
        sending_ = http_->post(url("/api/v1/runs"), unkept_.front(), "application/octet-stream");
        request(*sending_, [this](const platform::HttpAnswer& answer) { sent(answer); });
    }
}

void world_board::sent(const platform::HttpAnswer& answer) {
    // Must come before sendNext, which does nothing while a post is under way.
    sending_.reset();
    if (accepted(answer.status)) {
        doneWithSent();
        remember(answer);
        sendNext();
    } else if (refused(answer)) {
        // Without this the refused run would stay first in line and be posted and refused again,
        // holding up those behind it.
        doneWithSent();
        const std::string reason = refusalReason(answer);
        std::fprintf(stderr, "vantrel: the world board refused a score: %s\n", reason.c_str());
        say("Not on the world board: " + reason);
        sendNext();
    } else {
        const std::string why =
            answer.status == 0 ? answer.error : "it answered " + std::to_string(answer.status);
        std::fprintf(stderr,
                     "vantrel: the world board at %s took no score (%s); it waits and is sent "
                     "later\n",
                     server().empty() ? "this page's site" : server().c_str(), why.c_str());
        // The run is not dropped here; sendNext picks it up again when the timer runs out.
        untilRetry_ = kRetrySeconds;
        // Said once, not again at each failed retry.
        if (!offlineSaid_) {
            offlineSaid_ = true;
            say("World board not reached: your score waits and is sent later");
        }
    }
}

void world_board::remember(const platform::HttpAnswer& answer) {
    // A missing or unreadable field counts as 0 or empty, and an answer without a positive id
    // changes nothing.
    const auto json = parseJson(answer.body);
    const std::int64_t id = json ? json->integer("id").value_or(0) : 0;
    const std::int64_t score = json ? json->integer("score").value_or(0) : 0;
    const std::string board = json ? json->text("board").value_or("") : "";
    if (id <= 0)
        return;
    // Works on a copy, so the comparison below can tell whether anything changed and skip the file
    // if not.
    WorldSettings best = settings_;
    if (best.bestRun == 0 || score > best.bestScore) {
        best.bestRun = id;
        best.bestScore = score;
    }
    if (board.starts_with("daily/")) {
        // Six is the length of "daily/"; what follows is the day.
        const std::string day = board.substr(6);
        // A new day replaces the old one's run whatever its score; within a day only a higher
        // score does, and a tie keeps the earlier run.
        if (best.dailyDate != day || best.dailyRun == 0 || score > best.dailyScore) {
            best.dailyDate = day;
            best.dailyRun = id;
            best.dailyScore = score;
        }
    }
    if (best == settings_)
        return;
    settings_ = best;
    // Another copy of the game may have sent a better run meanwhile: the better one stays.
    file_.update([&best](WorldSettings& stored) {
        if (stored.bestRun == 0 || best.bestScore > stored.bestScore) {
            stored.bestRun = best.bestRun;
            stored.bestScore = best.bestScore;
        }
        if (best.dailyRun > 0 && (stored.dailyDate != best.dailyDate || stored.dailyRun == 0 ||
                                  best.dailyScore > stored.dailyScore)) {
            stored.dailyDate = best.dailyDate;
            stored.dailyRun = best.dailyRun;
            stored.dailyScore = best.dailyScore;
        }
    });
}

void world_board::board(const std::string& which, int limit,
                        std::function<void(const WorldBoardRows&)> done) {
    const auto id = http_->get(url("/api/v1/boards/" + which + "?limit=" + std::to_string(limit)));
    request(id, [done = std::move(done)](const platform::HttpAnswer& answer) {
        WorldBoardRows rows;
        const auto json = answer.status == 200 ? parseJson(answer.body) : std::nullopt;
        const JsonValue* entries = json ? json->find("entries") : nullptr;
        // Also reached by a 200 whose body holds no entries array. An empty array goes on below
        // and counts as answered, so callers can tell an empty board from a failed request.
        if (entries == nullptr || entries->kind != JsonValue::Kind::Array) {
            rows.error = answer.status == 0 ? answer.error : refusalReason(answer);
            done(rows);
            return;
        }
        rows.answered = true;
        for (const JsonValue& item : entries->array) {
            WorldEntry entry;
            entry.rank = item.integer("rank").value_or(0);
            entry.name = item.text("name").value_or("");
            entry.score = item.integer("score").value_or(0);
            entry.id = item.integer("id").value_or(0);
            rows.entries.push_back(std::move(entry));
        }
        done(rows);
    });
}

void world_board::playerRank(const std::string& which,
                             std::function<void(std::optional<std::int64_t>)> done) {
    // Only the overall board and the stored day's board have a run to look for; for any other,
    // done is called at once and nothing is asked of the server.
    const std::int64_t best = which == "all"                            ? settings_.bestRun
                              : which == "daily/" + settings_.dailyDate ? settings_.dailyRun
                                                                        : 0;
    if (best == 0) {
        done(std::nullopt);
        return;
    }
    const auto id =
        http_->get(url("/api/v1/boards/" + which + "?around=" + std::to_string(best) + "&limit=1"));
    request(id, [best, done = std::move(done)](const platform::HttpAnswer& answer) {
        const auto json = answer.status == 200 ? parseJson(answer.body) : std::nullopt;
        const JsonValue* entries = json ? json->find("entries") : nullptr;
        if (entries != nullptr && entries->kind == JsonValue::Kind::Array) {
            for (const JsonValue& item : entries->array) {
                // The entry must be the player's own run, as the server might answer with a
                // neighbour; an entry without an id never matches.
                if (item.integer("id") == best) {
                    done(item.integer("rank"));
                    return;
                }
            }
        }
        done(std::nullopt);
    });
}

void world_board::run(std::int64_t runId,
                      std::function<void(std::optional<std::string>, std::string)> done) {
    const auto id = http_->get(url("/api/v1/runs/" + std::to_string(runId)));
    request(id, [done = std::move(done)](const platform::HttpAnswer& answer) {
        if (answer.status == 200) {
            done(answer.body, "");
        } else {
            done(std::nullopt, answer.status == 0 ? answer.error : refusalReason(answer));
        }
    });
}

void world_board::say(const std::string& notice) {
    notices_.push_back(notice);
}

void world_board::frameWillBegin() {
    // On a virtual clock frames do not keep pace with the network, so the frame waits for the
    // answers, at most the connect and answer limits together.
    if (virtualClock_ && http_->outstanding() > 0)
        http_->waitForAnswers(platform::HttpClient::kConnectSeconds +
                              platform::HttpClient::kAnswerSeconds);
}

void world_board::frameUpdate(double dt) {
    for (platform::HttpAnswer& answer : http_->takeAnswers()) {
        const auto it = handlers_.find(answer.id);
        if (it == handlers_.end())
            continue;
        // Taken out of the map before the call, because a handler can start another request: sent
        // calls sendNext, which registers a new one.
        Handler handler = std::move(it->second);
        handlers_.erase(it);
        handler(answer);
    }
    if (untilRetry_ > 0) {
        untilRetry_ -= dt;
        if (untilRetry_ <= 0) {
            untilRetry_ = 0;
            sendNext();
        }
    }
    showNotices(dt);
}

void world_board::showNotices(double dt) {
    if (noticeView_) {
        noticeLeft_ -= dt;
        views::UIView* parent = noticeView_->superview();
        // A race takes the notice down early, and it is not shown again; those still queued wait
        // until the race is over.
        if (noticeLeft_ <= 0 || parent == nullptr || raceRunning()) {
            noticeView_->removeFromSuperview();
            noticeView_.reset();
        } else if (parent->subviews().back() != noticeView_) {
            // A screen built since hangs its views over it: the notice goes back on top.
            const auto keep = noticeView_;
            keep->removeFromSuperview();
            parent->addSubview(keep);
        }
    }
    if (noticeView_ || notices_.empty() || raceRunning() || !engine::Director::hasSharedDirector())
        return;
    views::UIView* glView = engine::Director::sharedDirector().openGLView();
    if (glView == nullptr)
        return;
    noticeView_ = noticeView(notices_.front());
    notices_.pop_front();
    noticeLeft_ = kNoticeSeconds;
    glView->addSubview(noticeView_);
}

// Infinity means that nothing here needs a frame. During a retry wait the loop may sleep until the
// timer is due.
double world_board::secondsUntilNextFrame() const {
    if (!handlers_.empty() || noticeView_ || !notices_.empty())
        return 0.05;  // answers to collect, a notice to take down
    if (untilRetry_ > 0)
        return untilRetry_;
    return std::numeric_limits<double>::infinity();
}

void world_board::frameLoopSlept(double seconds) {
    // Kept just above zero, because frameUpdate sends only when it sees the timer run out itself.
    // With 0.3 seconds left and 0.5 slept, 1e-9 remains and the next frame sends; at 0 that frame
    // would skip the timer and the run would stay unsent.
    if (untilRetry_ > 0)
        untilRetry_ = std::max(untilRetry_ - seconds, 1e-9);
}
