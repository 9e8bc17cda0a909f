// PhysicsWorld::Backend::OrderedSolver: Bullet's sequential impulse solver, handed its contacts
// and joints in an order of their own. The solver works through them one after another, so
// their order shapes the result; Bullet's order follows how its box tree happened to find the
// pairs and how an unstable sort left the islands, which changes with anything else in the
// world (a body that takes no part, a box tree built another way). Here manifolds go in the
// order of the sequence numbers of their two objects and joints newest first (a body hung on a
// carrier is solved from the joint that holds it), so a step comes out the same whatever else
// is in the world.
#include <algorithm>
#include <tuple>

#include "platform/physics/bullet/backend.h"

namespace skewer {

using namespace bullet;

class PhysicsWorld::Backend::OrderedSolver final : public btSequentialImpulseConstraintSolver {
  public:
    explicit OrderedSolver(const Backend& backend) : backend_(backend) {}

    btScalar solveGroup(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds,
                        int numManifolds, btTypedConstraint** constraints, int numConstraints,
                        const btContactSolverInfo& info, btIDebugDraw* debugDrawer,
                        btDispatcher* dispatcher) override {
        // std::sort, which needs no memory of its own: the keys tell apart every manifold that
        // gives the solver anything, and every joint.
        std::sort(manifolds, manifolds + numManifolds,
                  [this](const btPersistentManifold* a, const btPersistentManifold* b) {
                      return Key(*a) < Key(*b);
                  });
        std::sort(constraints, constraints + numConstraints,
                  [](const btTypedConstraint* a, const btTypedConstraint* b) {
                      return a->getUserConstraintId() > b->getUserConstraintId();
                  });
        return btSequentialImpulseConstraintSolver::solveGroup(
            bodies, numBodies, manifolds, numManifolds, constraints, numConstraints, info,
            debugDrawer, dispatcher);
    }

  private:
    // Empty manifolds give the solver nothing: they go last, in any order. Two manifolds of one
    // pair (parts of a compound) are told apart by the parts their first points touch, and where
    // on them those lie.
    using ManifoldKey = std::tuple<bool, uint32_t, uint32_t, int, int, float, float, float>;
    [[nodiscard]] ManifoldKey Key(const btPersistentManifold& m) const {
        if (m.getNumContacts() == 0) return {true, 0, 0, 0, 0, 0, 0, 0};
        uint32_t a = backend_.SeqOf(*m.getBody0()), b = backend_.SeqOf(*m.getBody1());
        const btManifoldPoint& p = m.getContactPoint(0);
        int pa = p.m_index0, pb = p.m_index1;
        btVector3 at = p.m_localPointA;
        if (a > b) {
            std::swap(a, b);
            std::swap(pa, pb);
            at = p.m_localPointB;
        }
        return {false, a, b, pa, pb, at.x(), at.y(), at.z()};
    }

    const Backend& backend_;
};

uint32_t PhysicsWorld::Backend::SeqOf(const btCollisionObject& o) const {
    const size_t slot = static_cast<size_t>(o.getUserIndex2());
    if (o.getUserIndex() == kBodyObject) return bodies_[slot]->seq;
    return colliders_[slot]->seq;
}

std::unique_ptr<btSequentialImpulseConstraintSolver> PhysicsWorld::Backend::MakeSolver() const {
    return std::make_unique<OrderedSolver>(*this);
}

}  // namespace skewer
