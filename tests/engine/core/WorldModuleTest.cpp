#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace {
std::vector<std::string>* calls = nullptr;

// Logs every hook; `spawn` runs once from its Update.
template <ModulePhase P, char Name> struct Probe : WorldModule {
    std::function<void()> spawn;
    ModulePhase Phase() const override { return P; }
    void Update() override {
        calls->push_back(std::string(1, Name) + ".Update");
        if (auto f = std::move(spawn)) f();
        spawn = nullptr;
    }
    void LateUpdate() override { calls->push_back(std::string(1, Name) + ".Late"); }
    void EndOfFrame() override { calls->push_back(std::string(1, Name) + ".End"); }
};
using Early = Probe<ModulePhase::Content, 'E'>;
using Late = Probe<ModulePhase::Render, 'L'>;
using Middle = Probe<ModulePhase::Input, 'M'>;
using Last = Probe<ModulePhase::Render, 'Z'>;
}  // namespace

TEST(WorldModule, HooksRunByPhaseNotByTheOrderModulesWereMade) {
    std::vector<std::string> log;
    calls = &log;
    World world;
    world.Module<Late>();
    world.Module<Early>();
    world.Step(Time::STEP);
    EXPECT_EQ(log, (std::vector<std::string>{"E.Update", "L.Update", "E.Late", "L.Late", "E.End", "L.End"}));
    calls = nullptr;
}

TEST(WorldModule, ModuleMadeFromAHookRunsOnceInItsPlace) {
    std::vector<std::string> log;
    calls = &log;
    World world;
    // Middle's Update makes Early (an earlier phase: from the next frame on) and Last (a later
    // one, and of Late's phase but made after it: this pass, after Late).
    world.Module<Late>();
    world.Module<Middle>().spawn = [&world] {
        world.Module<Early>();
        world.Module<Last>();
    };
    world.Step(Time::STEP);
    EXPECT_EQ(log, (std::vector<std::string>{"M.Update", "L.Update", "Z.Update", "E.Late", "M.Late", "L.Late",
                                             "Z.Late", "E.End", "M.End", "L.End", "Z.End"}));
    log.clear();
    world.Step(Time::STEP);
    EXPECT_EQ(std::vector<std::string>(log.begin(), log.begin() + 4),
              (std::vector<std::string>{"E.Update", "M.Update", "L.Update", "Z.Update"}));
    calls = nullptr;
}
