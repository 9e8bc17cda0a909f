// Template copies, references into the copy, named resources and the transform hierarchy.
#include <gtest/gtest.h>

#include <functional>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"

namespace skewer {
namespace {

// Builds small object trees, copies or moves them, and compares the result with the expected
// objects by address or with poses worked out separately. This component carries references into
// and out of its tree, so the template tests can see which ones a copy redirects to its own parts
// and which it leaves alone. The resource test adds building by name and templates owned by a
// resource. The transform tests check the world pose derived from a chain of parents, first
// against numbers worked by hand, then against matrices rebuilt from the local poses. Tests that
// create objects make their Engine first.
class Linker : public ComponentOf<Linker> {
  public:
    Ref<SceneObject> inside;
    Ref<Linker> sibling;
    Ref<SceneObject> outside;
    std::vector<Ref<Transform>> bones;
    int createdCount = 0;
    void OnCreated() override { ++createdCount; }
};

TEST(TemplateTest, CopyRemapsReferencesInsideTheTreeAndKeepsOutsideOnes) {
    Engine engine;
    SceneObject& world = CreateObject("world");
    SceneObject& t = engine.CreateTemplate("enemy");
    // The tree is enemy, hip, head, so the copy's head is found as child(0).child(0).
    SceneObject& hip = CreateObject("hip", &t);
    SceneObject& head = CreateObject("head", &hip);
    head.transform().SetLocalPosition({0, 1, 0});
    auto& a = t.AddComponent<Linker>();
    auto& b = head.AddComponent<Linker>();
    // The four fields cover the kinds of reference a copy meets: an object and a component inside
    // the tree, an object outside it, and references held in a vector.
    a.inside = head;
    a.sibling = b;
    a.outside = world;
    a.bones = {hip.transform(), head.transform()};
    EXPECT_EQ(a.createdCount, 0) << "a template's components are never created";

    SceneObject& copy = Instantiate(t, Vec3(5, 0, 0), Quat(1, 0, 0, 0));
    auto* ca = copy.GetComponent<Linker>();
    ASSERT_NE(ca, nullptr);
    SceneObject& copyHead = copy.child(0).child(0);
    // Addresses are compared, not names: the original head has the same name and would pass a
    // check by name.
    EXPECT_EQ(ca->inside.get(), &copyHead);
    EXPECT_EQ(ca->sibling.get(), copyHead.GetComponent<Linker>());
    EXPECT_EQ(ca->outside.get(), &world);
    ASSERT_EQ(ca->bones.size(), 2u);
    EXPECT_EQ(ca->bones[1].get(), &copyHead.transform());
    EXPECT_EQ(ca->createdCount, 1);
    // The copy is placed at (5, 0, 0) without rotation and the head sits at local (0, 1, 0), which
    // gives (5, 1, 0).
    EXPECT_EQ(copyHead.transform().position(), Vec3(5, 1, 0));
    EXPECT_TRUE(copy.activeInHierarchy());
    // The template itself is untouched.
    EXPECT_EQ(a.inside.get(), &head);
}

// Copies its references the ways ordinary C++ does: element by element into a growing vector
// (the vector's buffer moves while the copy runs), through a temporary, and by converting.
class HandCopied : public ComponentOf<HandCopied> {
  public:
    std::vector<Ref<Transform>> chain;
    Ref<SceneObject> viaTemporary;
    Ref<Component> converted;
    Ref<Linker> linker;

    // Needed because declaring a copy constructor removes the implicit default one, and
    // AddComponent is called without arguments.
    HandCopied() = default;
    // The base must be named with `other` here; a hand-written copy constructor that leaves it out
    // would default-construct the base instead of copying it.
    HandCopied(const HandCopied& other) : ComponentOf<HandCopied>(other) {
        for (const Ref<Transform>& link : other.chain) chain.push_back(link);
        // The local Ref dies when the constructor ends, so only the Ref in the member may count as
        // part of the copy.
        Ref<SceneObject> temporary = other.viaTemporary;
        viaTemporary = temporary;
        // Read from other.linker, not from other.converted, which the test leaves empty. The
        // result is a Ref of another type than its source, and it must still point into the copy.
        converted = other.linker;
        linker = other.linker;
    }
};

TEST(TemplateTest, ReferencesCopiedByHandWrittenCopyConstructorsPointIntoTheCopy) {
    Engine engine;
    SceneObject& t = engine.CreateTemplate("rope");
    std::vector<SceneObject*> parts;
    SceneObject* parent = &t;
    // Each part becomes the parent of the next, because the assignment inside push_back moves
    // `parent` down. The result is a single chain of nine below the template, long enough for a
    // vector growing by push_back to move its buffer.
    for (int i = 0; i < 9; ++i) parts.push_back(parent = &CreateObject("part", parent));
    auto& linker = parts.back()->AddComponent<Linker>();
    auto& source = t.AddComponent<HandCopied>();
    for (SceneObject* p : parts) source.chain.push_back(p->transform());
    source.viaTemporary = *parts[3];
    source.linker = linker;

    SceneObject& copy = Instantiate(t);
    const HandCopied& c = *copy.GetComponent<HandCopied>();
    std::vector<SceneObject*> copied;
    // Goes down the first children of the copy to the last one. The root is left out, so copied[i]
    // is the counterpart of parts[i].
    for (SceneObject* p = &copy; p->childCount() > 0;) copied.push_back(p = &p->child(0));
    // Must stop the test on a mismatch, since the loop below uses one index for both vectors.
    ASSERT_EQ(c.chain.size(), copied.size());
    for (size_t i = 0; i < copied.size(); ++i)
        EXPECT_EQ(c.chain[i].get(), &copied[i]->transform()) << "link " << i;
    EXPECT_EQ(c.viaTemporary.get(), copied[3]);
    EXPECT_EQ(c.linker.get(), copied.back()->GetComponent<Linker>());
    EXPECT_EQ(c.converted.get(), copied.back()->GetComponent<Linker>());
}

TEST(TemplateTest, CopiesOfACopyStayIndependent) {
    Engine engine;
    SceneObject& t = engine.CreateTemplate("t");
    SceneObject& c = CreateObject("c", &t);
    t.AddComponent<Linker>().inside = c;
    SceneObject& first = Instantiate(t);
    // The source is now an ordinary live object, not a template, and its references already point
    // into itself. They must be redirected again, into the second copy.
    SceneObject& second = Instantiate(first);
    EXPECT_EQ(second.GetComponent<Linker>()->inside.get(), &second.child(0));
    // Making the second copy must not redirect the references of the object it was copied from.
    EXPECT_EQ(first.GetComponent<Linker>()->inside.get(), &first.child(0));
}

TEST(TemplateTest, NamedResourceIsBuiltOnceAndSurvivesSceneLoadsWithTheTemplatesItOwns) {
    Engine engine;
    int builds = 0;
    Ref<SceneObject> owned;
    // The builder runs on the first Load of the name, not here. It captures locals by reference,
    // so these must outlive every Load that could run it.
    Resources::Register("Thing", [&](SceneObject& root) {
        ++builds;
        CreateObject("part", &root);
        // The owned template gets a child of its own, so that copying it can be checked to bring
        // the whole tree.
        owned = Resources::CreateTemplate(root, "effect");
        CreateObject("spark", owned.get());
        root.AddComponent<Linker>().outside = owned;
    });
    engine.scenes().Register(0, "Empty", [] {});
    SceneObject* t = Resources::Load("Thing");
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->isTemplate());
    engine.scenes().Load(0);
    // The second load leaves a scene that is already active, so the resource has to survive a
    // replacement too.
    engine.scenes().Load(0);
    // The same address and a build count of 1 together show that the resource was kept, not
    // rebuilt.
    EXPECT_EQ(Resources::Load("Thing"), t);
    EXPECT_EQ(builds, 1);
    ASSERT_TRUE(owned) << "a template the resource owns lives as long as the resource";
    EXPECT_TRUE(owned->isTemplate());

    // A copy of the resource leaves the owned template out and refers to the template itself.
    SceneObject& copy = Instantiate(*t);
    ASSERT_EQ(copy.childCount(), 1u);
    EXPECT_EQ(copy.child(0).name(), "part");
    EXPECT_EQ(copy.GetComponent<Linker>()->outside.get(), owned.get());
    EXPECT_EQ(Instantiate(*owned).childCount(), 1u) << "the owned template copies whole";

    LogCapture log;
    // An unknown name gives null and logs one error, so a caller has to check the result.
    EXPECT_EQ(Resources::Load("Nothing"), nullptr);
    EXPECT_EQ(log.errors(), std::vector<std::string>{"Resource 'Nothing' is not registered"});
}

TEST(TransformTest, WorldPoseFollowsTheParentChain) {
    Engine engine;
    SceneObject& parent = CreateObject("parent");
    SceneObject& child = CreateObject("child", &parent);
    parent.transform().SetPosition({1, 0, 0});
    parent.transform().SetRotation(EulerDegrees({0, 90, 0}));
    parent.transform().SetLocalScale(Vec3(2));
    // The child's local (0, 0, 1) is scaled by 2 to (0, 0, 2), turned to (2, 0, 0), then moved by
    // the parent's (1, 0, 0) to (3, 0, 0).
    child.transform().SetLocalPosition({0, 0, 1});
    // Local +z of the parent points along world +x after 90 degrees about y.
    EXPECT_NEAR(glm::distance(child.transform().position(), Vec3(3, 0, 0)), 0, 1e-5);
    EXPECT_NEAR(glm::distance(parent.transform().forward(), Vec3(1, 0, 0)), 0, 1e-5);
    EXPECT_NEAR(glm::distance(parent.transform().right(), Vec3(0, 0, -1)), 0, 1e-5);

    // The setter has to undo the parent's pose: (1, 0, 4) less (1, 0, 0) is (0, 0, 4), turned back
    // it is (-4, 0, 0), and divided by the scale the local position is (-2, 0, 0).
    child.transform().SetPosition({1, 0, 4});
    EXPECT_NEAR(glm::distance(child.transform().position(), Vec3(1, 0, 4)), 0, 1e-5);
    // The reverse of the first check: world (3, 0, 0) leads back to the child's first local
    // position.
    EXPECT_NEAR(glm::distance(parent.transform().InverseTransformPoint({3, 0, 0}), Vec3(0, 0, 1)),
                0, 1e-5);
}

TEST(TransformTest, WorldSettersUnderATurnedParentReadBackWhatWasSet) {
    // The parent turns about one axis, the child is set turned about another: rotations that do
    // not commute, so the order of the parent's inverse matters.
    struct Case {
        Vec3 grandparentTurn;  // degrees, Euler
        Vec3 parentTurn;
        // Uniform, so the scale affects the child's position but does not skew its axes.
        float parentScale;
        Vec3 rotation;  // world rotation set on the child, degrees
        Vec3 position;  // world position set on the child
    };
    // The third row asks for no world rotation under two turned ancestors, so the local rotation
    // must cancel both. The last row turns all three and shrinks the parent.
    const Case cases[] = {
        {{0, 0, 0}, {90, 0, 0}, 1, {0, 90, 0}, {1, 2, 3}},
        {{0, 0, 0}, {0, 0, 45}, 2, {30, 0, 0}, {-4, 0, 1}},
        {{0, 90, 0}, {0, 0, 60}, 1, {0, 0, 0}, {0, 5, 0}},
        {{90, 0, 0}, {0, 90, 0}, 0.5f, {0, 0, 60}, {2, -1, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "parent turned " << c.parentTurn.x << ", "
                                        << c.parentTurn.y << ", " << c.parentTurn.z);
        Engine engine;
        SceneObject& grandparent = CreateObject("grandparent");
        grandparent.transform().SetPosition({3, 0, -2});
        grandparent.transform().SetRotation(EulerDegrees(c.grandparentTurn));
        SceneObject& parent = CreateObject("parent", &grandparent);
        parent.transform().SetLocalPosition({0, 1, 2});
        parent.transform().SetLocalRotation(EulerDegrees(c.parentTurn));
        parent.transform().SetLocalScale(Vec3(c.parentScale));
        Transform& child = CreateObject("child", &parent).transform();
        const Quat wanted = EulerDegrees(c.rotation);
        // The local rotation has to be the inverse of the parent's world rotation times the wanted
        // one, and that world rotation includes the grandparent's turn.
        child.SetRotation(wanted);
        child.SetPosition(c.position);
        // A quaternion and its negative are the same rotation, so the dot product may come out
        // near 1 or near -1; the absolute value accepts both.
        EXPECT_GT(std::abs(glm::dot(child.rotation(), wanted)), 1 - 1e-6f);
        EXPECT_NEAR(glm::distance(child.position(), c.position), 0, 1e-5);
        EXPECT_NEAR(glm::distance(child.forward(), wanted * kForward), 0, 1e-5);
    }
}

TEST(TransformTest, ReparentKeepsWorldPoseOrLocalPoseAsAsked) {
    Engine engine;
    SceneObject& a = CreateObject("a");
    SceneObject& b = CreateObject("b");
    SceneObject& moved = CreateObject("moved");
    b.transform().SetPosition({0, 10, 0});
    moved.transform().SetPosition({1, 2, 3});

    moved.transform().SetParent(&b.transform(), /*worldPositionStays=*/true);
    EXPECT_NEAR(glm::distance(moved.transform().position(), Vec3(1, 2, 3)), 0, 1e-5);
    // (1, 2, 3) less the new parent's (0, 10, 0) is (1, -8, 3).
    EXPECT_EQ(moved.transform().localPosition(), Vec3(1, -8, 3));

    moved.transform().SetParent(&a.transform(), /*worldPositionStays=*/false);
    // The local numbers carry over unchanged to the new parent, so it is the world position that
    // gives way.
    EXPECT_EQ(moved.transform().localPosition(), Vec3(1, -8, 3));
    // Both ends of the move are checked: the new parent gained the child and the old one lost it.
    EXPECT_EQ(a.transform().childCount(), 1u);
    EXPECT_EQ(b.transform().childCount(), 0u);

    LogCapture log;
    // `moved` already hangs under `a`, so this would make `a` its own ancestor, and any walk up
    // the parents would never end.
    a.transform().SetParent(&moved.transform());  // a cycle is refused
    EXPECT_EQ(a.transform().parent(), nullptr);
    EXPECT_EQ(log.errors().size(), 1u);
}

// The local-to-world matrix made from scratch up the parent chain, as it was before transforms
// kept theirs.
Mat4 MatrixFromScratch(const Transform& t) {
    // Applied to a point from right to left: scale, then rotation, then translation.
    const Mat4 local = glm::translate(Mat4(1), t.localPosition()) *
                       glm::mat4_cast(t.localRotation()) * glm::scale(Mat4(1), t.localScale());
    // Multiplies from the root downwards. Floating-point products depend on their grouping, so
    // another grouping could differ in the last bits and fail the exact comparison below.
    return t.parent() ? MatrixFromScratch(*t.parent()) * local : local;
}

// A kept world matrix must never outlive a change above it: after every kind of change, every
// matrix read equals the one made from scratch, to the bit.
TEST(TransformTest, KeptWorldMatrixFollowsEveryChangeAboveIt) {
    Engine engine;
    SceneObject& root = CreateObject("root");
    SceneObject& arm = CreateObject("arm", &root);
    SceneObject& hand = CreateObject("hand", &arm);
    SceneObject& other = CreateObject("other", &root);  // a sibling branch
    SceneObject& elsewhere = CreateObject("elsewhere");
    // Away from the origin and turned, so that hanging the arm under it really changes the world
    // matrices of the arm and the hand.
    elsewhere.transform().SetLocalPosition({-3, 1, 2});
    elsewhere.transform().SetLocalRotation(EulerDegrees({10, 0, 40}));
    hand.transform().SetLocalPosition({0, 0, 0.7f});
    other.transform().SetLocalScale({1, 3, 1});

    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    // The changes add up: each starts from the state the one before it left. Their order matters,
    // above all for the last four, which take the arm under `elsewhere`, under `other`, to no
    // parent, and back under the root.
    const Change changes[] = {
        {"root local position",
         [&] {
             root.transform().SetLocalPosition({1, 2, 3});
         }},
        {"root local rotation",
         [&] {
             root.transform().SetLocalRotation(EulerDegrees({0, 33, 0}));
         }},
        {"root local scale",
         [&] {
             root.transform().SetLocalScale({2, 1, 0.5f});
         }},
        {"arm world position",
         [&] {
             arm.transform().SetPosition({4, 0, -1});
         }},
        {"arm world rotation",
         [&] {
             arm.transform().SetRotation(EulerDegrees({20, 0, 5}));
         }},
        {"arm position and rotation",
         [&] {
             arm.transform().SetPositionAndRotation({0, 1, 0}, Quat(1, 0, 0, 0));
         }},
        {"hand itself",
         [&] {
             hand.transform().SetLocalRotation(EulerDegrees({0, 0, 90}));
         }},
        {"arm looks at a point",
         [&] {
             arm.transform().LookAt({5, 5, 5});
         }},
        {"arm moved keeping its local pose",
         [&] { arm.transform().SetParent(&elsewhere.transform(), false); }},
        {"arm moved keeping its world pose",
         [&] { arm.transform().SetParent(&other.transform(), true); }},
        {"arm made a root", [&] { arm.transform().SetParent(nullptr, false); }},
        {"arm back under root", [&] { arm.transform().SetParent(&root.transform(), false); }},
    };
    for (const Change& c : changes) {
        // Read first, so that every matrix is kept, then change, then read again.
        for (SceneObject* o : {&root, &arm, &hand, &other})
            (void)o->transform().localToWorldMatrix();
        c.apply();
        // Most changes touch the arm or the root, yet the hand is read as well: its matrix must
        // follow although nothing was set on the hand itself.
        for (SceneObject* o : {&root, &arm, &hand, &other, &elsewhere})
            EXPECT_EQ(o->transform().localToWorldMatrix(), MatrixFromScratch(o->transform()))
                << c.what << ": " << o->name();
    }

    // A copy of a tree whose matrices are kept has its own, at its own place.
    SceneObject& copy = Instantiate(root, Vec3(9, 0, 0), EulerDegrees({0, 90, 0}));
    // The root's children began as arm, other. Taking the arm out and putting it back appends it,
    // so the order is now other, arm.
    ASSERT_EQ(copy.child(1).name(), "arm");  // moved back in last
    const Transform& copiedHand = copy.child(1).child(0).transform();
    EXPECT_EQ(copiedHand.localToWorldMatrix(), MatrixFromScratch(copiedHand));
    // The copy stands elsewhere and is turned, so equal matrices would mean it had taken over the
    // one kept by the original.
    EXPECT_NE(copiedHand.localToWorldMatrix(), hand.transform().localToWorldMatrix());
}

TEST(TransformTest, LookRotationPointsForwardAlongTheDirection) {
    const Quat q = LookRotation({0, 0, -1});
    EXPECT_NEAR(glm::distance(q * kForward, Vec3(0, 0, -1)), 0, 1e-5);
    // Turning from +z to -z can be done about any axis across it; keeping up in place allows only
    // the half turn about y.
    EXPECT_NEAR(glm::distance(q * kUp, kUp), 0, 1e-5);
    // The cross product of the direction and up is zero here, so it gives no sideways axis. Only
    // the forward direction is checked, as up cannot stay up.
    const Quat straightUp = LookRotation({0, 1, 0});  // parallel to up: still a valid rotation
    EXPECT_NEAR(glm::distance(straightUp * kForward, kUp), 0, 1e-5);
}

}  // namespace
}  // namespace skewer
