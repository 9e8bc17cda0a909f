// The current-service rule: the newest registered instance still alive is current, whatever
// order instances go in; and a frame service and its engine may go in either order.
#include "platform/core/current_service.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"

namespace skewer {
namespace {

struct Service {
    explicit Service(int n) : number(n) {}
    int number;
    CurrentService<Service>::Registration registration{*this};
};

int CurrentNumber() {
    const Service* s = CurrentService<Service>::Get();
    return s ? s->number : 0;
}

TEST(CurrentServiceTest, TheNewestAliveIsCurrentWhateverOrderTheyGoIn) {
    // Three instances made 1, 2, 3; each case destroys them in its order and names the current
    // one after each destruction (0: none).
    struct Case {
        std::vector<int> destroyed;
        std::vector<int> currentAfter;
    };
    const Case cases[] = {
        {{3, 2, 1}, {2, 1, 0}},  // newest first, as scopes end
        {{1, 2, 3}, {3, 3, 0}},  // oldest first: the chain of "previous" ones left 2 current
        {{2, 3, 1}, {3, 1, 0}},
        {{1, 3, 2}, {3, 2, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.destroyed));
        std::unique_ptr<Service> made[] = {std::make_unique<Service>(1),
                                           std::make_unique<Service>(2),
                                           std::make_unique<Service>(3)};
        EXPECT_EQ(CurrentNumber(), 3);
        std::vector<int> seen;
        for (int n : c.destroyed) {
            made[n - 1].reset();
            seen.push_back(CurrentNumber());
        }
        EXPECT_EQ(seen, c.currentAfter);
    }
}

TEST(CurrentServiceTest, EndingARegistrationEarlyHandsOverAndIsNotRepeated) {
    Service older(1);
    auto newer = std::make_unique<Service>(2);
    newer->registration.End();
    EXPECT_EQ(CurrentNumber(), 1);
    newer->registration.End();
    newer.reset();
    EXPECT_EQ(CurrentNumber(), 1);
}

TEST(CurrentServiceTest, AnInstanceRegisteredAgainIsCurrentWhileThatRegistrationLasts) {
    Service first(1);
    Service second(2);
    {
        CurrentService<Service>::Registration again(first);  // as a running engine does
        EXPECT_EQ(CurrentNumber(), 1);
    }
    EXPECT_EQ(CurrentNumber(), 2);
}

struct Installed {
    explicit Installed(std::string n, std::vector<std::string>& gone)
        : name(std::move(n)), gone(gone) {}
    ~Installed() {
        // Unregistered before it is destroyed: whoever asks now does not find it.
        const Installed* now = CurrentService<Installed>::Get();
        gone.push_back(name + (now == this ? " (still current)" : ""));
    }
    std::string name;
    std::vector<std::string>& gone;
};

TEST(CurrentServiceTest, TheInstallSlotOwnsWhatItIsGivenUntilTheNextInstall) {
    std::vector<std::string> gone;
    CurrentService<Installed>::Install(std::make_unique<Installed>("a", gone));
    EXPECT_EQ(CurrentService<Installed>::Get()->name, "a");
    CurrentService<Installed>::Install(std::make_unique<Installed>("b", gone));
    EXPECT_EQ(CurrentService<Installed>::Get()->name, "b");
    EXPECT_EQ(gone, std::vector<std::string>{"a"});
    CurrentService<Installed>::Install(nullptr);
    EXPECT_EQ(CurrentService<Installed>::Get(), nullptr);
    EXPECT_EQ(gone, (std::vector<std::string>{"a", "b"}));
}

TEST(CurrentServiceTest, AFrameServiceAndItsEngineMayGoInEitherOrder) {
    class Counter final : public FrameService {
      public:
        explicit Counter(int& draws) : draws_(draws) {}
        void OnDraw() override { ++draws_; }

      private:
        int& draws_;
    };
    int draws = 0;
    {  // the service first: the engine no longer calls it
        Engine engine;
        auto early = std::make_unique<Counter>(draws);
        Counter stays(draws);
        engine.AddService(*early);
        engine.AddService(stays);
        engine.Frame();
        EXPECT_EQ(draws, 2);
        early.reset();
        engine.Frame();
        EXPECT_EQ(draws, 3);
    }
    {  // the engine first: the service outlives it, and can join another
        Counter outlives(draws);
        {
            Engine first;
            first.AddService(outlives);
        }
        Engine second;
        second.AddService(outlives);
        second.Frame();
        EXPECT_EQ(draws, 4);
    }
}

TEST(CurrentServiceTest, TheEngineRunningAFrameIsCurrentAndOutOfOrderEnginesLeaveNoneDangling) {
    auto a = std::make_unique<Engine>();
    auto b = std::make_unique<Engine>();
    EXPECT_EQ(&Engine::Current(), b.get());
    class Probe final : public FrameService {
      public:
        Engine* seen = nullptr;
        void OnDraw() override { seen = &Engine::Current(); }
    } probe;
    a->AddService(probe);
    a->Frame();
    EXPECT_EQ(probe.seen, a.get()) << "during its frame";
    EXPECT_EQ(&Engine::Current(), b.get()) << "after it";
    a.reset();  // the older first
    EXPECT_EQ(&Engine::Current(), b.get());
    b.reset();
    EXPECT_FALSE(Engine::HasCurrent());
}

}  // namespace
}  // namespace skewer
