// The race in the real binary, driven headless by scripts: the countdown and the start, driving
// on and off the road, the crashes and the lost race, and the race-end dialogues with the
// score board and the saved file. Each run is shared by the tests that read its dumps.
//
// Times: the menu shows after the two-second launch hold; PLAY is tapped at 2.5 s, so the race
// scene runs from the next frame (about 2.52 s) and the race starts four seconds later.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "support/json.h"
#include "support/run_game.h"
#include "support/shared_run.h"

namespace {

using testgame::GameDir;
using testgame::GameRun;
using testjson::Json;

constexpr const char* kTapPlay = "at 2.5 tap 120 104\n";  // the menu's first button

// A board already on disk before the runs that end in the dialogues.
constexpr const char* kSavedBoard = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
	<key>selectedCarColor</key><string>red</string>
	<key>vivrate</key><string>YES</string>
	<key>sound</key><string>YES</string>
	<key>slide</key><string>0.500000</string>
	<key>score</key><array><string>50</string><string>1</string></array>
	<key>playerName</key><array><string>Bo</string><string>Cy</string></array>
</dict>
</plist>
)";

using ScriptedRun = testgame::SharedRun;

// The run of script under the suite's name, made once for all the suite's tests, whichever
// process each runs in (support/shared_run.h).
std::unique_ptr<ScriptedRun> runScript(const std::string& suite, const std::string& script,
                                       bool savedBoard = false) {
    return testgame::sharedRun(
        suite, script,
        [savedBoard](const GameDir& dir) {
            if (savedBoard)
                testgame::writeText(dir.savedFile(), kSavedBoard);
        },
        savedBoard ? "saved board" : "");
}

// Every node of the dump's tree, depth first, in drawing order.
void eachNode(const Json& nodes, const std::function<void(const Json&)>& fn) {
    for (const Json& n : nodes.items()) {
        fn(n);
        if (n.has("children"))
            eachNode(n["children"], fn);
    }
}

const Json* findLabel(const Json& state, const std::string& text) {
    const Json* found = nullptr;
    eachNode(state["nodes"], [&](const Json& n) {
        if (n["kind"].str() == "label" && n["text"].str() == text)
            found = &n;
    });
    return found;
}

// Emitters of the race-end explosion (end size 35, life 1.2 s, 1.3 s of emission).
std::size_t raceEndExplosions(const Json& state) {
    std::size_t n = 0;
    eachNode(state["nodes"], [&](const Json& node) {
        if (node["kind"].str() == "emitter" && node["endSize"].number() == 35 &&
            std::abs(node["life"].number() - 1.2) < 1e-6 &&
            std::abs(node["duration"].number() - 1.3) < 1e-6)
            ++n;
    });
    return n;
}

std::vector<std::string> selectors(const Json& list) {
    std::vector<std::string> names;
    for (const Json& t : list.items()) names.push_back(t["selector"].str());
    return names;
}

// The alerts showing, topmost last (title of each).
std::vector<std::string> alertTitles(const Json& state) {
    std::vector<std::string> titles;
    for (const Json& a : state["alerts"].items()) titles.push_back(a["title"].str());
    return titles;
}

std::string dumpLines(const std::string& name, double from, double step, int first, int end) {
    std::ostringstream out;
    for (int i = first; i < end; ++i)
        out << "at " << from + step * i << " dump " << name << i << ".json\n";
    return out.str();
}

// --- the steered race: countdown, start, on the road ---------------------------------------------

class SteeredRace : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Tilted right for a second from the start, the car comes to the middle of the road
        // and stays there when the device is held level.
        run_ = runScript("SteeredRace", std::string(kTapPlay) +
                                            "at 3.6 dump board1.json\n"
                                            "at 4.6 dump board2.json\n"
                                            "at 5.0 tap 160 240\n"
                                            "at 5.6 dump board3.json\n"
                                            "at 6.55 dump start.json\n"
                                            "at 6.55 tilt 0.32\n"
                                            "at 7.55 tilt 0\n"
                                            "at 8.1 dump road1.json\n"
                                            "at 13.1 dump road2.json\n"
                                            "at 14.1 dump road3.json\n");
    }
    static void TearDownTestSuite() { run_.reset(); }
    static Json dump(const std::string& name) { return run_->dir.dump(name); }
    static std::unique_ptr<ScriptedRun> run_;
};
std::unique_ptr<ScriptedRun> SteeredRace::run_;

TEST_F(SteeredRace, TheStartLightBoardCountsFourSecondsIn) {
    ASSERT_EQ(run_->result.status, 0) << testgame::describe(run_->result);
    struct Stage {
        const char* dump;
        int startup;
        const char* framePrefix;
        std::vector<std::string> timers;
        std::vector<std::string> delayed;
    };
    const std::vector<Stage> stages = {
        {"board1.json", 2, "nstart", {"hoadingchanged"}, {}},
        {"board2.json", 3, "rstart", {"hoadingchanged"}, {}},
        {"board3.json", 3, "start_img.png", {}, {"startf"}},
    };
    for (const Stage& s : stages) {
        SCOPED_TRACE(s.dump);
        const Json state = dump(s.dump);
        EXPECT_EQ(state["scene"].str(), "HelloWorld");
        const Json& f = state["fields"];
        EXPECT_EQ(f["startup"].number(), s.startup);
        EXPECT_EQ(f["hoading"].str().rfind(s.framePrefix, 0), 0u) << f["hoading"].str();
        EXPECT_EQ(selectors(state["timers"]), s.timers);
        EXPECT_EQ(selectors(state["delayed"]), s.delayed);
        // Until the start, touches and tilt do nothing: the tap at 5.0 s fired no bullet.
        EXPECT_FALSE(state["touchEnabled"].boolean());
        EXPECT_FALSE(state["accelerometerEnabled"].boolean());
        EXPECT_EQ(f["bulletred"].number(), 5);
        EXPECT_EQ(f["mainCar"].str(), "car1.png");
        EXPECT_EQ(f["arrSubSprites"].number(), 0);
        EXPECT_EQ(f["lefttreeno"].number(), 0);
    }
}

TEST_F(SteeredRace, StartEnablesInputAndSchedulesEveryTimer) {
    const Json state = dump("start.json");
    EXPECT_TRUE(state["touchEnabled"].boolean());
    EXPECT_TRUE(state["accelerometerEnabled"].boolean());
    const Json& f = state["fields"];
    EXPECT_TRUE(f["hoading"].isNull());
    EXPECT_EQ(f["acc"].number(), 0);
    EXPECT_TRUE(f["firstcarpos"].boolean());
    struct Timer {
        std::string selector;
        double interval;
    };
    const std::vector<Timer> expected = {
        {"addTarget", 2.5},    {"nextlevel", 30}, {"addTarget1", 0.35},  {"movesides", 1},
        {"fuleonroad", 0.6},   {"scoreup", 0.5},  {"fuleadded", 17.85},  {"bulletadded", 28},
        {"shildadded", 16.75}, {"tick", 0},       {"acc1stbypass", 0.1},
    };
    const Json& timers = state["timers"];
    ASSERT_EQ(timers.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(timers[i]["selector"].str(), expected[i].selector);
        EXPECT_NEAR(timers[i]["interval"].number(), expected[i].interval, 1e-6);
    }
    ASSERT_EQ(selectors(state["delayed"]), std::vector<std::string>{"acc2ndbypass"});
    EXPECT_NEAR(state["delayed"][0]["remaining"].number(), 1.0 - 2.0 / 60, 0.02);
}

TEST_F(SteeredRace, OnTheRoadTheScoreRisesTwoPointsASecondAndFuelOneUnitPerUpdate) {
    const Json a = dump("road1.json");
    const Json b = dump("road2.json");
    const Json c = dump("road3.json");
    for (const Json* s : {&a, &b, &c}) {
        const Json& f = (*s)["fields"];
        EXPECT_TRUE(f["fuleonce"].boolean());
        EXPECT_FALSE(f["firstcarpos"].boolean());
        EXPECT_NEAR(f["locy"].number(), 160, 8);
        EXPECT_TRUE(f["noflb"].isNull());
        EXPECT_EQ(f["lbscore"].str(), f["strscore"].str());
    }
    EXPECT_EQ(b["fields"]["score"].number() - a["fields"]["score"].number(), 10);
    EXPECT_EQ(c["fields"]["score"].number() - b["fields"]["score"].number(), 2);
    // Six seconds, ten gauge updates, one unit each; the gauge follows the step.
    const int fuelA = int(a["fields"]["fulered"].number());
    const int fuelC = int(c["fields"]["fulered"].number());
    EXPECT_EQ(fuelA - fuelC, 10);
    EXPECT_EQ(c["fields"]["fuleno"].number(), (fuelC + 4) / 5);
    EXPECT_EQ(c["fields"]["Ficon"].str(), "car_" + std::to_string(21 - (fuelC + 4) / 5) + ".png");
    // The scenery scrolls: strips and tyres are on screen, the top bar is rebuilt over them.
    EXPECT_GT(c["fields"]["righttreeno"].number(), 0);
    EXPECT_GT(c["fields"]["lefttreeno"].number(), 0);
    EXPECT_EQ(c["fields"]["navBar"].str(), "navigation_bar.png");
}

// --- held level: off the road, three crashes, the lost race, the dialogues ---------------------

class LevelRace : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Held level, the car leaves the road at the end of the start hold and meets the tyres
        // on the left roadside: three crashes by about 11 s. The dialogues follow.
        // Taps after the lost race (about 11.4 s) and around the score question (from about
        // 12.3 s) fire nothing. Space, held for firing, and Return in the question's first
        // half second answer nothing either.
        run_ = runScript("LevelRace",
                         std::string(kTapPlay) + dumpLines("d", 7.0, 0.25, 0, 20) +
                             "at 11.9 tap 160 400\n" + dumpLines("d", 7.0, 0.25, 20, 22) +
                             "at 12.34 dump asked.json\n"
                             "at 12.35 key Space\nat 12.45 key Space\n" +
                             dumpLines("d", 7.0, 0.25, 22, 23) +
                             "at 12.6 key Space\nat 12.75 key Return\n" +
                             dumpLines("d", 7.0, 0.25, 23, 26) +
                             "at 13.5 tap 160 400\n"
                             "at 13.6 tap 160 20\n"
                             "at 14 dump question.json\n"
                             "at 14.1 alert-button 0\n"
                             "at 14.2 dump name.json\n"
                             "at 14.3 alert-button 0\n"
                             "at 14.4 dump sorry.json\n"
                             "at 14.5 alert-button 0\n"
                             "at 14.6 dump question2.json\n"
                             "at 14.7 alert-button 0\n"
                             "at 14.8 dump name2.json\n"
                             "at 14.9 text Ann Lee\n"
                             "at 15.3 key Return\n"
                             "at 15.4 dump typed.json\n"
                             "at 15.5 alert-button 0\n"
                             "at 15.7 dump board.json\n",
                         true);
    }
    static void TearDownTestSuite() { run_.reset(); }
    static Json dump(const std::string& name) { return run_->dir.dump(name); }
    static std::vector<Json> series() {
        std::vector<Json> all;
        for (int i = 0; i < 26; ++i) all.push_back(dump("d" + std::to_string(i) + ".json"));
        return all;
    }
    static std::unique_ptr<ScriptedRun> run_;
};
std::unique_ptr<ScriptedRun> LevelRace::run_;

TEST_F(LevelRace, OffTheRoadTheScoreStopsFuelBurnsTwiceAndTheWarningBlinks) {
    ASSERT_EQ(run_->result.status, 0) << testgame::describe(run_->result);
    const std::vector<Json> all = series();
    const Json& first = all[3];  // 7.75 s: the hold is over
    EXPECT_FALSE(first["fields"]["firstcarpos"].boolean());
    EXPECT_FALSE(first["fields"]["fuleonce"].boolean());
    const Json* notice = findLabel(first, "Come on Road");
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ((*notice)["pos"][0].number(), 160);
    EXPECT_EQ((*notice)["pos"][1].number(), 340);
    EXPECT_EQ((*notice)["fontSize"].number(), 15);
    EXPECT_EQ((*notice)["color"].items()[1].number(), 214);
    // The score stands still while the car is off the road; the car is held at the edge.
    const double score = first["fields"]["score"].number();
    for (std::size_t i = 3; i < 14; ++i) {
        EXPECT_EQ(all[i]["fields"]["score"].number(), score) << i;
        EXPECT_FALSE(all[i]["fields"]["fuleonce"].boolean()) << i;
    }
    // 7.75 s to 10.25 s: four gauge updates of two units.
    EXPECT_EQ(all[3]["fields"]["fulered"].number() - all[13]["fields"]["fulered"].number(), 8);
    // Shown, hidden, shown again: the notice blinks while the car stays off the road.
    bool shown = false, hidden = false, again = false;
    for (std::size_t i = 3; i < 14; ++i) {
        const bool now = !all[i]["fields"]["noflb"].isNull();
        if (now && !hidden)
            shown = true;
        if (!now && shown)
            hidden = true;
        if (now && hidden)
            again = true;
    }
    EXPECT_TRUE(shown && hidden && again);
}

TEST_F(LevelRace, CrashesCostLightsAndTheThirdLosesTheRace) {
    const std::vector<Json> all = series();
    struct Expect {
        int dcount;
        const char* lights;
        const char* label;
        int vibrations;
    };
    const std::vector<Expect> crashes = {
        {2, "dotlight_two.png", "First Crash", 1},
        {3, "dotlight_one.png", "Second Crash", 2},
    };
    for (const Expect& e : crashes) {
        SCOPED_TRACE(e.label);
        const Json* at = nullptr;
        for (const Json& s : all)
            if (!at && s["fields"]["dcount"].number() == e.dcount)
                at = &s;
        ASSERT_NE(at, nullptr);
        const Json& f = (*at)["fields"];
        EXPECT_EQ(f["crashind"].str(), e.lights);
        EXPECT_EQ(f["lbcrashno"].str(), e.label);
        const Json* label = findLabel(*at, e.label);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ((*label)["pos"][1].number(), 140);
        EXPECT_EQ((*at)["vibrations"].number(), e.vibrations);
        EXPECT_TRUE((*at)["audio"]["effectsPlayed"].items().empty());  // crashes are silent
        EXPECT_TRUE(f["balleater"].boolean());
    }

    const Json* lost = nullptr;
    for (const Json& s : all)
        if (!lost && s["fields"]["dcount"].number() == 4)
            lost = &s;
    ASSERT_NE(lost, nullptr);
    const Json& f = (*lost)["fields"];
    EXPECT_FALSE(f["balleater"].boolean());
    EXPECT_EQ(f["crashind"].str(), "dotlight_one.png");  // not changed to none
    EXPECT_TRUE(f["mainCar"].isNull());
    // The explosion where the car was (the dump shows emitters in the node tree only).
    EXPECT_EQ(raceEndExplosions(*lost), 1u);
    EXPECT_FALSE((*lost)["touchEnabled"].boolean());
    EXPECT_EQ((*lost)["vibrations"].number(), 2);
    EXPECT_EQ((*lost)["audio"]["effectsPlayed"].strings(),
              std::vector<std::string>{"Car_Crash_3.mp3"});
    EXPECT_TRUE(selectors((*lost)["timers"]).empty());
    const auto delayed = selectors((*lost)["delayed"]);
    EXPECT_EQ(std::count(delayed.begin(), delayed.end(), "gotomenu"), 1);
    const Json* sorry = findLabel(*lost, "Sorry You Lose");
    ASSERT_NE(sorry, nullptr);
    EXPECT_EQ((*sorry)["fontSize"].number(), 20);
    EXPECT_EQ((*sorry)["pos"][1].number(), 240);
    // Nothing moves in the race any more: the score and the fuel stand.
    const Json& last = all.back();
    EXPECT_EQ(last["fields"]["score"].number(), f["score"].number());
    EXPECT_EQ(last["fields"]["fulered"].number(), f["fulered"].number());
}

TEST_F(LevelRace, TheDialoguesAskAgainAfterAnEmptyNameAndRecordTheScore) {
    EXPECT_EQ(alertTitles(dump("asked.json")), std::vector<std::string>{"Score"})
        << "the keys come while the question is new";
    const Json question = dump("question.json");
    EXPECT_EQ(alertTitles(question), std::vector<std::string>{"Score"});
    EXPECT_EQ(question["fields"]["bulletred"].number(), 5);  // no tap after the end fired
    EXPECT_EQ(question["fields"]["arrleftbullet"].number(), 0);
    EXPECT_EQ(raceEndExplosions(question), 0u);  // gotomenu took the explosion away
    EXPECT_EQ(question["alerts"][0]["message"].str(), "Do you want to post your Score");
    EXPECT_EQ(question["alerts"][0]["buttons"].strings(), (std::vector<std::string>{"YES", "NO"}));
    EXPECT_EQ(question["alerts"][0]["tag"].number(), 1);

    for (const char* name : {"name.json", "name2.json"}) {
        SCOPED_TRACE(name);
        const Json state = dump(name);
        ASSERT_EQ(alertTitles(state), std::vector<std::string>{"Please Enter Your Name"});
        // Shown again it hangs in no view, yet the views list it too.
        std::function<int(const Json&)> prompts = [&](const Json& views) {
            int n = 0;
            for (const Json& v : views.items())
                n += (v["class"].str() == "UIAlertView" && v["tag"].number() == 2) +
                     prompts(v["children"]);
            return n;
        };
        EXPECT_EQ(prompts(state["views"]), 1);
        const Json& alert = state["alerts"][0];
        EXPECT_EQ(alert["tag"].number(), 2);
        EXPECT_EQ(alert["buttons"].strings(), std::vector<std::string>{"OK"});
        ASSERT_EQ(alert["children"].size(), 1u);
        const Json& field = alert["children"][0];
        EXPECT_EQ(field["class"].str(), "UITextField");
        EXPECT_EQ(field["placeholder"].str(), "Name:");
        EXPECT_EQ(field["text"].str(), "");
        EXPECT_TRUE(field["firstResponder"].boolean());  // the keyboard is up again
        EXPECT_EQ(state["fields"]["addtitle"].str(), "UITextField");
    }
    const Json sorry = dump("sorry.json");
    ASSERT_EQ(alertTitles(sorry), std::vector<std::string>{"Sorry"});
    EXPECT_EQ(sorry["alerts"][0]["message"].str(), "Give Your Name");
    EXPECT_EQ(sorry["alerts"][0]["tag"].number(), 3);
    EXPECT_EQ(sorry["store"]["arrScore"].strings(), (std::vector<std::string>{"50", "1"}));
    // Its OK asks the question again, so NO can still leave for the menu; YES brings back the
    // same name dialog (name2.json above).
    EXPECT_EQ(alertTitles(dump("question2.json")), std::vector<std::string>{"Score"});

    // Done only hides the keyboard; the dialog stays until OK.
    const Json typed = dump("typed.json");
    ASSERT_EQ(alertTitles(typed), std::vector<std::string>{"Please Enter Your Name"});
    EXPECT_EQ(typed["alerts"][0]["children"][0]["text"].str(), "Ann Lee");
    EXPECT_FALSE(typed["alerts"][0]["children"][0]["firstResponder"].boolean());
    EXPECT_EQ(typed["scene"].str(), "HelloWorld");

    const Json board = dump("board.json");
    EXPECT_EQ(board["scene"].str(), "score_screen");
    EXPECT_TRUE(board["alerts"].items().empty());
    const std::string score = typed["fields"]["strscore"].str();
    ASSERT_EQ(score, "2");  // what held level earns before the hold ends
    const std::vector<std::string> scores{"50", "2", "1"};
    const std::vector<std::string> names{"Bo", "Ann Lee", "Cy"};
    EXPECT_EQ(board["store"]["arrScore"].strings(), scores);
    EXPECT_EQ(board["store"]["arrPlayerName"].strings(), names);
    // The race's views are gone; the board lists the entries in order.
    std::function<const Json*(const Json&)> table = [&](const Json& views) -> const Json* {
        for (const Json& v : views.items()) {
            if (v["class"].str() == "UITableView")
                return &v;
            if (const Json* t = table(v["children"]))
                return t;
        }
        return nullptr;
    };
    const Json* rows = table(board["views"]);
    ASSERT_NE(rows, nullptr);
    ASSERT_EQ((*rows)["rows"].size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        const auto texts = (*rows)["rows"][i].strings();
        EXPECT_NE(std::find(texts.begin(), texts.end(), names[i]), texts.end()) << i;
        EXPECT_NE(std::find(texts.begin(), texts.end(), scores[i]), texts.end()) << i;
    }
    // The script ended without the terminate event, as a killed process would: the entry was
    // saved when it was recorded.
    const std::string saved = testgame::readText(run_->dir.savedFile());
    const auto bo = saved.find("<string>Bo</string>");
    const auto ann = saved.find("<string>Ann Lee</string>");
    const auto cy = saved.find("<string>Cy</string>");
    ASSERT_NE(ann, std::string::npos) << saved;
    EXPECT_LT(bo, ann);
    EXPECT_LT(ann, cy);
    EXPECT_NE(saved.find("<string>2</string>"), std::string::npos);
}

TEST(RaceEnd, NoOnTheScoreQuestionLeavesForTheMenuAndRecordsNothing) {
    auto run = runScript("RaceEnd",
                         std::string(kTapPlay) +
                             "at 14 alert-button 1\n"
                             "at 14.2 dump menu.json\n",
                         true);
    ASSERT_EQ(run->result.status, 0) << testgame::describe(run->result);
    const Json menu = run->dir.dump("menu.json");
    EXPECT_EQ(menu["scene"].str(), "menu_screen");
    EXPECT_TRUE(menu["alerts"].items().empty());
    EXPECT_EQ(menu["store"]["arrScore"].strings(), (std::vector<std::string>{"50", "1"}));
    EXPECT_EQ(menu["store"]["arrPlayerName"].strings(), (std::vector<std::string>{"Bo", "Cy"}));
    // Only the menu's views hang in the engine's view.
    std::size_t alertsInViews = 0;
    std::function<void(const Json&)> walk = [&](const Json& views) {
        for (const Json& v : views.items()) {
            if (v["class"].str() == "UIAlertView" || v["class"].str() == "UITextField")
                ++alertsInViews;
            walk(v["children"]);
        }
    };
    walk(menu["views"]);
    EXPECT_EQ(alertsInViews, 0u);
}

}  // namespace
