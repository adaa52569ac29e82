// The application's life-cycle handlers, in the test's own process on a launched game: each
// does its one thing to the engine and leaves the settings, the music, the running screen
// and its views as they were.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/action.h"
#include "engine/layer.h"
#include "engine/sprite.h"
#include "screens_app.h"
#include "views/ui_view.h"

namespace {

using screens_test::LaunchedGame;

// What no life-cycle handler but terminate may change.
struct Untouched {
    std::string carcolor, vswitch, sswitch;
    float slidevalue = 0;
    std::vector<std::string> arrScore, arrPlayerName;
    std::optional<std::string> music;
    bool musicPlaying = false;
    float musicVolume = 0;
    const engine::Layer* layer = nullptr;
    std::size_t views = 0;

    bool operator==(const Untouched&) const = default;
};

class AppLifeCycle : public LaunchedGame {
protected:
    Untouched snapshot() {
        const engine::AudioPlayer& audio = director().audioPlayer();
        return {app()->carcolor(),
                app()->vswitch(),
                app()->sswitch(),
                app()->slidevalue(),
                app()->arrScore(),
                app()->arrPlayerName(),
                audio.backgroundMusic(),
                audio.isBackgroundMusicPlaying(),
                audio.backgroundMusicVolume(),
                director().runningLayer(),
                director().openGLView()->subviews().size()};
    }
};

TEST_F(AppLifeCycle, EachHandlerDoesItsOneThingAndNothingElse) {
    app()->setCarcolor("green");
    app()->setSlidevalue(0.3f);
    app()->setArrScore({"40"});
    app()->setArrPlayerName({"ann"});
    director().audioPlayer().setBackgroundMusicVolume(0.7f);

    // A sprite sliding across the menu shows whether time reaches the actions.
    engine::Layer* menu = director().runningLayer();
    ASSERT_NE(menu, nullptr);
    auto probe = engine::Sprite::create("menu_blank.png", engine::Rect{{0, 0}, {10, 10}});
    probe->setPosition({0, 0});
    menu->addChild(probe);
    // A slide of 100 points in one second, past the frame in which an action starts still.
    auto slideOneSecond = [this, &probe] {
        probe->stopAllActions();
        probe->setPosition({0, 0});
        probe->runAction(engine::MoveTo::create(1, {100, 0}));
        director().frameUpdate(0);
    };
    auto moved = [&probe] { return probe->position().x; };

    views::UIApplication& application = *app_;
    views::UIApplicationDelegate& delegate = *application.delegate();
    const struct {
        const char* what;
        std::function<void()> handler;
        std::function<void()> expect;
    } cases[] = {
        {"resign active: the scene freezes",
         [&] {
             slideOneSecond();
             delegate.applicationWillResignActive(application);
         },
         [&] {
             EXPECT_TRUE(director().isPaused());
             nextFrame();
             EXPECT_EQ(moved(), 0);
         }},
        {"become active: it goes on", [&] { delegate.applicationDidBecomeActive(application); },
         [&] {
             EXPECT_FALSE(director().isPaused());
             nextFrame();
             EXPECT_GT(moved(), 0);
         }},
        {"significant time change: the next frame takes no time, the one after does",
         [&] {
             slideOneSecond();
             delegate.applicationSignificantTimeChange(application);
         },
         [&] {
             director().frameUpdate(0.5);
             EXPECT_EQ(moved(), 0);
             director().frameUpdate(0.5);
             EXPECT_NEAR(moved(), 50, 1e-3);
         }},
        {"memory warning: textures no sprite uses go, used ones stay",
         [&] {
             director().textureCache().addImage("car_stage.png");  // held by the cache alone
             ASSERT_EQ(director().textureCache().count(), 2u);
             delegate.applicationDidReceiveMemoryWarning(application);
         },
         [&] { EXPECT_EQ(director().textureCache().count(), 1u) << "menu_blank.png stays"; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Untouched before = snapshot();
        c.handler();
        c.expect();
        EXPECT_TRUE(snapshot() == before) << "the handler touched the store, music or screen";
    }
}

}  // namespace
