// The every-frame walk list: creation order, and changes made while a walk runs.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/walk_list.h"

namespace skewer {
namespace {

// Fills a walk list with up to five numbered items, using each item's number as its creation
// order, and compares the numbers called with the expected sequence. No engine is involved. The
// fixture's Walk can run a callback after each item, which lets a test change the list in the
// middle of a walk. The rule under test is that a removal counts at once, while an addition waits
// for the next walk.
class Item final : public ComponentOf<Item> {
  public:
    int number = 0;
};

class WalkListTest : public testing::Test {
  public:
    WalkListTest() {
        for (int i = 0; i < 5; ++i) items[i].number = i;
    }
    /// Adds item `i` as created `i`-th.
    void Add(int i) { list.Add(static_cast<uint64_t>(i), items[i]); }
    void Remove(int i) { list.Remove(static_cast<uint64_t>(i)); }
    /// Walks once; `during(n)` runs right after item n is called. Returns the numbers called.
    std::vector<int> Walk(const std::function<void(int)>& during = {}) {
        std::vector<int> called;
        list.Walk([&](Component& c) {
            // The cast holds because the fixture adds nothing but Items to the list.
            const int n = static_cast<Item&>(c).number;
            called.push_back(n);
            if (during) during(n);
        });
        return called;
    }

    // Declared before the list, so the items outlive it.
    Item items[5];
    WalkList list;
};

TEST_F(WalkListTest, WalksInCreationOrderWhateverTheOrderOfAdding) {
    Add(3);
    Add(0);
    Add(4);
    Add(1);
    EXPECT_EQ(Walk(), (std::vector<int>{0, 1, 3, 4}));
    Remove(3);
    Remove(2);  // never added: nothing happens
    Add(2);
    EXPECT_EQ(Walk(), (std::vector<int>{0, 1, 2, 4}));
    EXPECT_EQ(list.size(), 4u);
}

TEST_F(WalkListTest, AddingTwiceKeepsOneEntry) {
    Add(1);
    Add(1);
    EXPECT_EQ(Walk(), (std::vector<int>{1}));
}

TEST_F(WalkListTest, ChangesDuringAWalk) {
    // Items 0, 2 and 4 are in the list; after item 0 is called, `change` runs.
    struct Case {
        const char* name;
        // A plain function pointer is enough, since the lambdas capture nothing and get the
        // fixture as an argument. They call Add and Remove through it from outside the class, so
        // those must be public.
        void (*change)(WalkListTest& t);
        std::vector<int> thisWalk;
        std::vector<int> nextWalk;
    };
    const Case cases[] = {
        {"one further on removed: skipped at once",
         [](WalkListTest& t) { t.Remove(2); },
         {0, 4},
         {0, 4}},
        {"the one being called removed", [](WalkListTest& t) { t.Remove(0); }, {0, 2, 4}, {2, 4}},
        {"one added: waits for the next walk, in its place",
         [](WalkListTest& t) { t.Add(1); },
         {0, 2, 4},
         {0, 1, 2, 4}},
        {"one added after the last: waits too",
         [](WalkListTest& t) { t.Add(3); },
         {0, 2, 4},
         {0, 2, 3, 4}},
        {"one added, then removed: never joins",
         [](WalkListTest& t) {
             t.Add(1);
             t.Remove(1);
         },
         {0, 2, 4},
         {0, 2, 4}},
        {"one further on removed, then added again: back next walk",
         [](WalkListTest& t) {
             // The added entry counts as new, so this walk skips item 2 although it is back in the
             // list before its turn.
             t.Remove(2);
             t.Add(2);
         },
         {0, 4},
         {0, 2, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        list = WalkList{};
        Add(0);
        Add(2);
        Add(4);
        EXPECT_EQ(Walk([&](int n) {
                      // Runs the change only after item 0, while 2 and 4 are still ahead.
                      if (n == 0) c.change(*this);
                  }),
                  c.thisWalk);
        EXPECT_EQ(Walk(), c.nextWalk);
        // By now pending additions and removals must be settled, leaving no dead entries in the
        // count.
        EXPECT_EQ(list.size(), c.nextWalk.size());
    }
}

}  // namespace
}  // namespace skewer
