#include "vantrelAppDelegate.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "run_replay.h"

#include "engine/director.h"
#include "menu_screen.h"

vantrelAppDelegate::vantrelAppDelegate() = default;

vantrelAppDelegate::vantrelAppDelegate(std::filesystem::path documentsFolder)
    : store_(std::move(documentsFolder)) {}

vantrelAppDelegate::~vantrelAppDelegate() {
    world_.reset();  // its notice hangs in the director's view
    if (views::UIApplication::exists())
        views::UIApplication::sharedApplication().removeFrameObserver(this);
    // The director goes first: its view hangs in the window.
    if (engine::Director::hasSharedDirector())
        engine::Director::purgeSharedDirector();
    window_.reset();
}

vantrelAppDelegate* vantrelAppDelegate::shared() {
    if (!views::UIApplication::exists())
        return nullptr;
    return dynamic_cast<vantrelAppDelegate*>(views::UIApplication::sharedApplication().delegate());
}

// --- life cycle ----------------------------------------------------------------------------

void vantrelAppDelegate::applicationDidFinishLaunching(views::UIApplication& application) {
    window_ = std::make_shared<views::UIWindow>(views::UIApplication::mainScreenBounds());
    window_->setUserInteractionEnabled(true);
    window_->setMultipleTouchEnabled(true);

    // The display link needs vsync; without it the timer director paces the frames.
    if (!engine::Director::setDirectorType(engine::DirectorType::DisplayLink)) {
        engine::Director::setDirectorType(engine::DirectorType::Timer);
    }
    engine::Director& director = engine::Director::sharedDirector();
    director.setAnimationInterval(1.0 / 60);
    director.attachInWindow(*window_);

    window_->makeKeyAndVisible();
    application.setKeyWindow(window_);

    application.addFrameObserver(this);
    store_.clearBoard();
    store_.removeInterruptedSaves();
    store_.read();
    store_.applyDefaults();
    world_ =
        std::make_unique<world_board>(application.documentsFolder(), application.options().server,
                                      application.options().fixedStep);

    // The launch hold: the window is up, nothing is drawn or handled meanwhile. Closing the
    // window ends it at once; the first frame then closes (and saves) as ever.
    application.events().holdUnlessQuit(application.clock(), 2.0);

    if (store_.soundOn()) {
        engine::AudioPlayer& audio = director.audioPlayer();
        audio.playBackgroundMusic("game+menu.mp3", true);
        audio.setBackgroundMusicVolume(store_.slidevalue());
    }
    // Watching a run (--replay FILE) takes the menu's place; a run that cannot be played
    // says why and the game ends.
    if (const auto& file = application.options().replay) {
        std::string error;
        if (auto replay = launchReplay(*file, &error)) {
            director.runWithScene(replay);
            return;
        }
        std::fprintf(stderr, "vantrel: %s\n", error.c_str());
        application.exit(2, false);
    }
    auto menu = menu_screen::scene();
    director.runWithScene(menu);
    // A shared run given at launch (a link the page was opened with, or --open FILE) is
    // played from the first menu, which then offers its ghost.
    if (const auto& shared = application.options().open)
        static_cast<menu_screen*>(menu->mainLayer())->openSharedRun(*shared);
}

void vantrelAppDelegate::applicationWillResignActive(views::UIApplication&) {
    engine::Director::sharedDirector().pause();
}

void vantrelAppDelegate::applicationDidBecomeActive(views::UIApplication&) {
    engine::Director::sharedDirector().resume();
}

void vantrelAppDelegate::applicationDidReceiveMemoryWarning(views::UIApplication&) {
    engine::Director::sharedDirector().textureCache().removeUnusedTextures();
}

void vantrelAppDelegate::applicationSignificantTimeChange(views::UIApplication&) {
    engine::Director::sharedDirector().setNextDeltaTimeZero(true);
}

void vantrelAppDelegate::applicationWillTerminate(views::UIApplication&) {
    store_.saveBeforeExit();
    engine::Director::sharedDirector().end();
}

void vantrelAppDelegate::describeStore(views::FieldVisitor& visitor) const {
    store_.describe(visitor);
}

// --- a save waiting for another copy ---------------------------------------------------------

void vantrelAppDelegate::frameUpdate(double dt) {
    frameLoopSlept(dt);
}

void vantrelAppDelegate::frameLoopSlept(double seconds) {
    if (!store_.savePending()) {
        sinceSaveTried_ = 0;
        return;
    }
    sinceSaveTried_ += seconds;
    if (sinceSaveTried_ >= kSaveRetryInterval) {
        sinceSaveTried_ = 0;
        store_.retrySave();
    }
}

double vantrelAppDelegate::secondsUntilNextFrame() const {
    if (!store_.savePending())
        return std::numeric_limits<double>::infinity();
    return std::max(kSaveRetryInterval - sinceSaveTried_, 0.0);
}
