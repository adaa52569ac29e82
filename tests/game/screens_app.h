#pragma once
// The launched game in the test's own process, for what a state dump cannot reach: a real
// application (support/application_fixture.h) whose delegate has run its launch, so the
// director runs the main menu.

#include <gtest/gtest.h>

#include <memory>

#include "engine/director.h"
#include "engine/scene.h"
#include "support/application_fixture.h"
#include "vantrelAppDelegate.h"

namespace screens_test {

class LaunchedGame : public vantrel::test::ApplicationFixture {
protected:
    LaunchedGame() : ApplicationFixture("screens") {}

    void SetUp() override {
        ApplicationFixture::SetUp();
        if (HasFatalFailure())
            return;
        app_->setDelegate(std::make_unique<vantrelAppDelegate>());
        app_->delegate()->applicationDidFinishLaunching(*app_);
        ASSERT_NE(app(), nullptr);
    }

    vantrelAppDelegate* app() { return vantrelAppDelegate::shared(); }
    engine::Director& director() { return engine::Director::sharedDirector(); }

    /// Replaces the running scene and lets the change take effect, as the next frame does.
    void show(std::shared_ptr<engine::Scene> scene) {
        director().replaceScene(std::move(scene));
        nextFrame();
    }
    void nextFrame() {
        director().frameWillBegin();
        director().frameUpdate(1.0 / 60);
    }
};

}  // namespace screens_test
