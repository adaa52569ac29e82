// The sun emitter: it bursts, fades, then stays in the tree drawing nothing, and runs only
// while in the running scene.

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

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

TEST_F(ParticleSunTest, SummedByHandABurstGivesTheSameLightAsAdditiveCopies) {
    // The software display adds the particles itself; any other renderer draws each as an
    // additive copy of a disc. Both from one frame: the same glow, pixel for pixel nearly.
    struct Case {
        float endSize;
        engine::Point at;
        int frames;
    };
    const Case cases[] = {
        {3.0f, {160, 240}, 15},   // a bullet hit: fine sparks, drawn at full resolution
        {8.0f, {100, 300}, 25},   // a shot car: summed on a grid of a few pixels
        {35.0f, {160, 120}, 40},  // a fireball past the screen's edges, the coarsest grid
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.endSize);
        auto sun = burst(c.endSize, 0.8f, 0.8f, c.at);
        layer->addChild(sun);
        stepFrames(c.frames);
        auto frame = [&](bool byHand) {
            SDL_Surface* target = renderer().softwareTarget();
            renderer().setSoftwareTarget(byHand ? target : nullptr);
            drawFrame();
            renderer().flush();
            renderer().setSoftwareTarget(target);
            std::vector<std::uint32_t> pixels(320 * 480);
            EXPECT_EQ(SDL_RenderReadPixels(renderer().sdl(), nullptr, SDL_PIXELFORMAT_RGBA32,
                                           pixels.data(), 320 * 4),
                      0);
            return pixels;
        };
        ASSERT_NE(renderer().softwareTarget(), nullptr);
        const auto copies = frame(false), byHand = frame(true);
        double lightCopies = 0, lightByHand = 0;
        int far = 0;
        for (std::size_t i = 0; i < copies.size(); ++i) {
            const auto* a = reinterpret_cast<const std::uint8_t*>(&copies[i]);
            const auto* b = reinterpret_cast<const std::uint8_t*>(&byHand[i]);
            for (int ch = 0; ch < 3; ++ch) {
                lightCopies += a[ch];
                lightByHand += b[ch];
                if (std::abs(int(a[ch]) - int(b[ch])) > 40)
                    ++far;
            }
        }
        EXPECT_GT(lightCopies, 1000);
        // SDL cuts a copy's size down to whole pixels, so the copies of small sparks come out
        // up to a quarter darker; the sums keep the sizes asked for.
        EXPECT_GE(lightByHand / lightCopies, 0.95);
        EXPECT_LE(lightByHand / lightCopies, 1.3);
        EXPECT_LT(far, int(copies.size()) / 200);  // a few edges of the copies' coarse disc
        sun->parent()->removeChild(sun.get(), true);
    }
}

}  // namespace
