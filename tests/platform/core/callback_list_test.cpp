// CallbackList: order, removal by identity, changes during an invocation, dead subscribers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/callback_list.h"
#include "platform/core/engine.h"

namespace skewer {
namespace {

// Checks CallbackList with member functions, lambdas and components as subscribers, recording
// calls in a log or a counter and comparing after each Invoke. Listeners write to one shared log
// through a pointer, which makes the order between subscribers visible. The harder cases change
// the list, destroy a subscriber or free the list itself around or during a call. Tests with scene
// objects construct an Engine before creating them.
struct Listener {
    std::vector<std::string>* log;
    std::string name;
    void OnWin(bool win) { log->push_back(name + (win ? ":win" : ":lose")); }
    void Other(bool) { log->push_back(name + ":other"); }
};

TEST(CallbackListTest, RunsInOrderAddedAndRemovesByIdentity) {
    std::vector<std::string> log;
    Listener a{&log, "a"}, b{&log, "b"};
    CallbackList<bool> list;
    list.Invoke(true);  // empty: nothing happens
    list.Add(&a, &Listener::OnWin);
    list.Add(&b, &Listener::OnWin);
    list.Add(&a, &Listener::Other);
    // A lambda has no object and method pair to name it by, so the returned token is what removes
    // it later.
    CallbackToken t = list.Add([&](bool) { log.push_back("free"); });
    list.Invoke(true);
    EXPECT_EQ(log, (std::vector<std::string>{"a:win", "b:win", "a:other", "free"}));

    log.clear();
    list.Remove(&a, &Listener::OnWin);  // only that pair goes
    list.Remove(t);
    // The method has to match as well as the object: b is still subscribed through OnWin and must
    // stay.
    list.Remove(&b, &Listener::Other);  // never added: no effect
    list.Invoke(false);
    EXPECT_EQ(log, (std::vector<std::string>{"b:lose", "a:other"}));
    EXPECT_EQ(list.Count(), 2);
}

TEST(CallbackListTest, ChangesDuringAnInvocationAreSafe) {
    std::vector<std::string> log;
    CallbackList<> list;
    // Declared before the first lambda, which captures it by reference; it gets its value below,
    // before the first Invoke reads it.
    CallbackToken second;
    list.Add([&] {
        log.push_back("first");
        list.Remove(second);                        // not reached yet: skipped
        list.Add([&] { log.push_back("added"); });  // runs from the next invocation
    });
    second = list.Add([&] { log.push_back("second"); });
    list.Invoke();
    EXPECT_EQ(log, (std::vector<std::string>{"first"}));
    log.clear();
    // The first subscriber runs again and adds another lambda, but that one waits for a third
    // invocation, so "added" is logged just once here.
    list.Invoke();
    EXPECT_EQ(log, (std::vector<std::string>{"first", "added"}));
}

TEST(CallbackListTest, SubscriberThatRemovesItselfRunsOnce) {
    int calls = 0;
    CallbackList<int> list;
    CallbackToken self;
    self = list.Add([&](int) {
        ++calls;
        // Clear drops the very lambda that is running. The second Invoke then finds an empty list,
        // so calls stays at 1.
        list.Clear();
    });
    list.Invoke(1);
    list.Invoke(2);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(list.HasSubscribers());
}

class Counter : public ComponentOf<Counter> {
  public:
    int hits = 0;
    void Hit() { ++hits; }
};

TEST(CallbackListTest, DestroyedComponentSubscriberIsSkippedAndTheOthersStillRun) {
    Engine engine;
    CallbackList<> list;
    SceneObject& doomed = CreateObject("doomed");
    auto& survivor = CreateObject("survivor").AddComponent<Counter>();
    int freeCalls = 0;
    list.Add(&doomed.AddComponent<Counter>(), &Counter::Hit);
    list.Add(&survivor, &Counter::Hit);
    list.Add([&] { ++freeCalls; });
    // The object goes at once, together with its Counter, while the list still holds that
    // subscription. Both later invocations must pass over it and reach the other two.
    engine.DestroyImmediate(doomed);
    list.Invoke();  // calling the freed component would be a use after free
    list.Invoke();
    EXPECT_EQ(survivor.hits, 2);
    EXPECT_EQ(freeCalls, 2);
}

TEST(CallbackListTest, SubscriberMayFreeTheListItIsCalledFrom) {
    Engine engine;
    // The list is a member of the component, so destroying the object from a callback frees the
    // list in the middle of its own Invoke. After that callback returns, Invoke must not touch the
    // list's members again.
    class Holder : public ComponentOf<Holder> {
      public:
        CallbackList<> OnHit;
    };
    SceneObject& o = CreateObject("o");
    auto& holder = o.AddComponent<Holder>();
    int calls = 0;
    holder.OnHit.Add([&] {
        ++calls;
        DestroyImmediate(o);
    });
    holder.OnHit.Add([&] { ++calls; });  // never reached: its list is gone
    holder.OnHit.Invoke();
    EXPECT_EQ(calls, 1);
}

TEST(CallbackListTest, CopyStartsEmpty) {
    CallbackList<> list;
    list.Add([] {});
    // Subscriptions stay with the original, which keeps its one callback; the copy does not share
    // or take it.
    CallbackList<> copy = list;
    EXPECT_EQ(copy.Count(), 0);
    EXPECT_EQ(list.Count(), 1);
}

}  // namespace
}  // namespace skewer
