/*
 * Subscribes to the renderer's beforeDraw callbacks for as long as it lives, and on each call
 * turns the live particles into billboards, one batch per system that has any.
 */
#include "app/particle_drawer.h"

#include "platform/core/scene_object.h"
#include "platform/particles/particle_world.h"
#include "platform/render/renderer.h"

namespace skewer {

ParticleDrawer::ParticleDrawer(Renderer& renderer, ParticleWorld& particles)
    : renderer_(renderer), particles_(particles) {
    token_ = renderer_.beforeDraw.Add([this] { Submit(); });
}

ParticleDrawer::~ParticleDrawer() {
    renderer_.beforeDraw.Remove(token_);
}

void ParticleDrawer::Submit() {
    particles_.ForEach([this](ParticleSystem& ps) {
        if (ps.particleCount() == 0) return;
        quads_.clear();
        const Transform& t = ps.transform();
        for (const Particle& p : ps.particles()) {
            // Positions simulated in local space go through the system's transform; world-space
            // ones are used as they are.
            const Vec3 at =
                ps.main.simulateInWorldSpace ? p.position : t.TransformPoint(p.position);
            quads_.push_back({at, p.size, p.color});
        }
        renderer_.SubmitBillboards(quads_);
    });
}

}  // namespace skewer
