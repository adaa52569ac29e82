#include "engine/particle_sun.h"

#include <algorithm>
#include <cmath>

#include "engine/director.h"

namespace engine {

namespace {

constexpr float kBaseSize = 10;            // points: a size of 1 is a 10-point particle
constexpr float kMaxParticles = 350;       // alive at once, for small particles
constexpr float kMinParticles = 32;        // alive at once, for the biggest fireballs
constexpr float kOverdrawBudget = 1.2e6f;  // square points of particles alive at once
constexpr float kPi = 3.14159265f;

// How many particles may be alive at once: big particles cost a lot of fill, so a fireball
// uses fewer of them and stays as cheap to draw as a spark.
float crowdFor(float startSize, float endSize) {
    const float meanSide = kBaseSize * (std::abs(startSize) + std::abs(endSize)) / 2;
    return std::clamp(kOverdrawBudget / std::max(meanSide * meanSide, 1.0f), kMinParticles,
                      kMaxParticles);
}

// xorshift32: the emitter's own numbers, never the game's random source.
float nextUnit(std::uint32_t& s) {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return float(s >> 8) / float(1u << 24);
}

float lerp(float a, float b, float t) {
    return a + (b - a) * t;
}

}  // namespace

ParticleSun::ParticleSun(const ParticleSunDef& def)
    : startSize_(def.startSize), endSize_(def.endSize), life_(def.life), duration_(def.duration) {
    seed_ = Director::sharedDirector().nextEmitterSeed();
    if (seed_ == 0)
        seed_ = 1;
}

bool ParticleSun::isActive() const {
    return duration_ < 0 || elapsed_ < duration_ || !particles_.empty();
}

void ParticleSun::onEnter() {
    Node::onEnter();
    if (isActive())
        scheduleUpdate("update", [this](float dt) { update(dt); });
}

void ParticleSun::update(float dt) {
    dt = std::max(dt, 0.0f);
    // The part of this step that still falls inside the emission time.
    const float emitting = duration_ < 0 ? dt : std::clamp(duration_ - elapsed_, 0.0f, dt);
    elapsed_ += dt;

    for (std::size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.age += dt;
        if (p.age >= p.life) {
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        p.offset.x += p.velocity.x * dt;
        p.offset.y += p.velocity.y * dt;
        ++i;
    }

    if (emitting > 0) {
        const float life = std::max(life_, 0.05f);
        const float crowd = crowdFor(startSize_, endSize_);
        emitCarry_ += crowd / life * emitting;
        const float spread = 2 + std::abs(endSize_) * 1.5f;
        while (emitCarry_ >= 1 && float(particles_.size()) < crowd) {
            emitCarry_ -= 1;
            Particle p;
            const float angle = nextUnit(seed_) * 2 * kPi;
            const float r = spread * std::sqrt(nextUnit(seed_));
            p.offset = {std::cos(angle) * r, std::sin(angle) * r};
            const float speed = lerp(20, 60, nextUnit(seed_));
            const float dir = nextUnit(seed_) * 2 * kPi;
            p.velocity = {std::cos(dir) * speed, std::sin(dir) * speed + 12};  // heat rises
            p.life = life * lerp(0.8f, 1.2f, nextUnit(seed_));
            particles_.push_back(p);
        }
        if (emitCarry_ >= 1)
            emitCarry_ = 0;  // full: do not save up a burst
    }

    if (!isActive())
        unschedule("update");  // spent: stays in the tree, draws nothing
}

void ParticleSun::draw(platform::Renderer& renderer, Point worldCentre) {
    if (particles_.empty())
        return;
    // A dense crowd adds up to white quickly; each of its particles is fainter.
    const float strength = 0.85f * std::sqrt(kMinParticles / crowdFor(startSize_, endSize_));
    std::vector<platform::Glow> glows;
    glows.reserve(particles_.size());
    for (const Particle& p : particles_) {
        const float u = std::clamp(p.age / p.life, 0.0f, 1.0f);
        const float side = kBaseSize * lerp(startSize_, endSize_, u);
        if (side < 0.5f)
            continue;
        // Yellow-white, then orange, then a dark red fading out.
        Color3B c;
        float alpha = strength;
        if (u < 0.35f) {
            const float k = u / 0.35f;
            c = {255, std::uint8_t(lerp(240, 110, k)), std::uint8_t(lerp(170, 20, k))};
        } else {
            const float k = (u - 0.35f) / 0.65f;
            c = {std::uint8_t(lerp(255, 120, k)), std::uint8_t(lerp(110, 10, k)),
                 std::uint8_t(lerp(20, 0, k))};
            alpha *= 1 - k;
        }
        const float x = worldCentre.x + p.offset.x;
        const float y = worldCentre.y + p.offset.y;
        glows.push_back(
            {{x, Director::kWinHeight - y}, side, {c.r, c.g, c.b, std::uint8_t(alpha * 255)}});
    }
    renderer.drawGlows(std::move(glows));
}

}  // namespace engine
