#pragma once
// A warm, additive burst of particles: the sun style. Particles are born for `duration`
// seconds (then the emitter stops emitting), each lives `life` seconds and grows from the
// start size to the end size (sizes are multiples of a base particle of about 10 points),
// fading from yellow-white through orange to dark red. The emitter runs on its own per-frame
// timer and uses its own random generator, so it never disturbs the game's random numbers.

#include <memory>
#include <vector>

#include "engine/node.h"

namespace engine {

/// How an emitter looks and how long it emits. Start from defaultParticleSunDef() (or a
/// value-initialised def) and set what differs.
struct ParticleSunDef {
    float startSize = 0;  ///< a particle's size at birth, in multiples of the base particle
    float endSize = 1;    ///< its size at the end of its life
    float life = 1;       ///< seconds each particle lives
    float duration = -1;  ///< seconds of emission; -1 emits forever
};

/// The defaults: particles growing from nothing to the base size in a second, forever.
inline ParticleSunDef defaultParticleSunDef() {
    return {};
}

class ParticleSun : public Node {
public:
    explicit ParticleSun(const ParticleSunDef& def = defaultParticleSunDef());
    static std::shared_ptr<ParticleSun> create(
        const ParticleSunDef& def = defaultParticleSunDef()) {
        return std::make_shared<ParticleSun>(def);
    }
    Kind kind() const override { return Kind::Emitter; }

    void setStartSize(float s) { startSize_ = s; }
    float startSize() const { return startSize_; }
    void setEndSize(float s) { endSize_ = s; }
    float endSize() const { return endSize_; }
    void setLife(float s) { life_ = s; }
    float life() const { return life_; }
    /// Seconds of emission; -1 emits forever.
    void setDuration(float s) { duration_ = s; }
    float duration() const { return duration_; }
    std::size_t particleCount() const { return particles_.size(); }
    /// Still emitting, or particles still alive (something to show).
    bool isActive() const;

    void onEnter() override;
    void draw(platform::Renderer& renderer, Point worldCentre) override;

private:
    struct Particle {
        Point offset;
        Point velocity;
        float age = 0;
        float life = 1;
    };
    void update(float dt);

    float startSize_ = 0;
    float endSize_ = 1;
    float life_ = 1;
    float duration_ = -1;
    float elapsed_ = 0;
    float emitCarry_ = 0;
    std::uint32_t seed_;
    std::vector<Particle> particles_;
};

}  // namespace engine
