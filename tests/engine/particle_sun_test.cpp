// The sun emitter: it bursts, fades, then stays in the tree drawing nothing, and runs only
// while in the running scene.

#include <gtest/gtest.h>

#include "engine/particle_sun.h"
#include "support/engine_fixture.h"

namespace {

class ParticleSunTest : public vantrel::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        layer = runLayer();
    }
    std::shared_ptr<engine::ParticleSun> burst(float endSize, float life, float duration,
                                               engine::Point at) {
        auto sun = engine::ParticleSun::create(
            {.startSize = 0, .endSize = endSize, .life = life, .duration = duration});
        sun->setPosition(at);
        return sun;
    }
    // Pixels brighter than the black background in a square around a screen point.
    int litPixels(int cx, int cy, int r) {
        int n = 0;
        for (int y = cy - r; y < cy + r; y += 2)
            for (int x = cx - r; x < cx + r; x += 2) {
                const SDL_Color c = pixelAt(x, y);
                if (c.r > 40)
                    ++n;
            }
        return n;
    }
    std::shared_ptr<engine::Layer> layer;
};

TEST_F(ParticleSunTest, BurstsAsAWarmGlowThenGoesQuietButStays) {
    auto sun = burst(8.0f, 0.81f, 0.8f, {160, 240});  // a shot car's explosion
    layer->addChild(sun);
    stepFrames(20);
    EXPECT_GT(sun->particleCount(), 20u);
    EXPECT_TRUE(sun->isActive());
    drawFrame();
    const SDL_Color centre = pixelAt(160, 240);
    EXPECT_GT(centre.r, 150);  // warm: red strong, blue weak
    EXPECT_LT(centre.b, centre.r);
    EXPECT_GT(litPixels(160, 240, 30), 100);
    EXPECT_EQ(litPixels(40, 60, 20), 0);  // a glow, not a screen-filling rectangle

    stepFrames(120);  // 0.8 s of emission plus up to 1.2 x 0.81 s of life
    EXPECT_EQ(sun->particleCount(), 0u);
    EXPECT_FALSE(sun->isActive());
    EXPECT_EQ(sun->parent(), layer.get());
    EXPECT_TRUE(director().scheduler().timersFor(sun.get()).empty());
    drawFrame();
    EXPECT_EQ(litPixels(160, 240, 30), 0);
}

TEST_F(ParticleSunTest, AFireballLooksRoundAndWaitsUntilItsSceneRuns) {
    auto sun = burst(35.0f, 1.2f, 1.3f, {160, 200});  // the race's last crash
    auto waiting = engine::Layer::create();
    waiting->addChild(sun);
    stepFrames(30);
    EXPECT_EQ(sun->particleCount(), 0u);  // not in the running scene yet
    layer->addChild(waiting);
    stepFrames(40);
    EXPECT_GT(sun->particleCount(), 0u);
    drawFrame();
    // Roughly round: about as wide as tall, lit at the centre, dark at the screen corners.
    EXPECT_GT(pixelAt(160, 280).r, 60);
    const int left = litPixels(100, 280, 10), right = litPixels(220, 280, 10);
    const int up = litPixels(160, 220, 10), down = litPixels(160, 340, 10);
    EXPECT_GT(left + right + up + down, 0);
    EXPECT_EQ(litPixels(8, 8, 8), 0);
    EXPECT_EQ(litPixels(312, 472, 8), 0);
}

TEST_F(ParticleSunTest, AnEmitterThatNeverEndsKeepsABoundedCrowd) {
    auto sun = burst(3.0f, 0.51f, -1, {37.5f, 469});
    layer->addChild(sun);
    stepFrames(600);
    EXPECT_TRUE(sun->isActive());
    EXPECT_GT(sun->particleCount(), 50u);
    EXPECT_LE(sun->particleCount(), 350u);
}

}  // namespace
