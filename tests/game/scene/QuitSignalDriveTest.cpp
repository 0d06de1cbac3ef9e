// SIGTERM and SIGINT on the real binary: whatever the headless run is doing (waiting for a drive
// command, in the middle of a long step, playing levels by itself, running the plain loop), it
// ends within a frame of the signal with the shell's status for it, and the record on disk is the
// one it last saved.
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/game/scene/DriveProcess.h"

using nlohmann::json;
namespace fs = std::filesystem;

namespace {
std::string ReadText(const fs::path& p) {
    std::ifstream in(p);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The frame the run names in its "<SIG> received: the run ends at frame N" line; -1 without one.
int EndFrame(const fs::path& log, const std::string& sig) {
    std::smatch m;
    std::string text = ReadText(log);
    if (!std::regex_search(text, m, std::regex(sig + " received: the run ends at frame (\\d+)"))) return -1;
    return std::stoi(m[1]);
}

// Waits (up to a minute, a guard against a hung run, not a measure) until `ready` holds.
template <class Ready>
bool WaitFor(Ready ready) {
    for (int i = 0; i < 600; ++i) {
        if (ready()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

enum class Doing { WaitingForACommand, LongStep, Autoplay, PlainLoop };
}  // namespace

TEST(QuitSignal, EndsAHeadlessRunWithinAFrameWhateverItIsDoing) {
    struct Case {
        const char* name;
        Doing doing;
        int sig;
        const char* sigName;
    };
    const Case cases[] = {
        {"waiting, SIGTERM", Doing::WaitingForACommand, SIGTERM, "SIGTERM"},
        {"waiting, SIGINT", Doing::WaitingForACommand, SIGINT, "SIGINT"},
        {"long step, SIGTERM", Doing::LongStep, SIGTERM, "SIGTERM"},
        {"long step, SIGINT", Doing::LongStep, SIGINT, "SIGINT"},
        {"autoplay, SIGTERM", Doing::Autoplay, SIGTERM, "SIGTERM"},
        {"plain loop, SIGINT", Doing::PlainLoop, SIGINT, "SIGINT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::path dir = FreshDir(std::string("signal-") + std::to_string(&c - cases));
        fs::path log = dir / "stderr.txt";
        fs::path save = dir / "data" / "user_data";
        WriteRecord(dir, {{"level", 2}, {"maxLevel", 2}, {"countryLib", {{"JAPAN", 1}}}});
        std::vector<std::string> args = {"--headless", "--seed", "3", "--data-dir", (dir / "data").string()};
        if (c.doing == Doing::Autoplay) args.insert(args.end(), {"--autoplay", "200"});
        if (c.doing == Doing::WaitingForACommand || c.doing == Doing::LongStep) args.push_back("--drive");
        DriveProcess proc(FLAGTRAIL_EXE, args, log.string());
        ASSERT_TRUE(proc.running());

        const int longStep = 2160000;  // ten hours of game time, the longest step
        std::string before;
        switch (c.doing) {
            case Doing::WaitingForACommand:
                ASSERT_EQ(proc.Send({{"cmd", "step"}, {"frames", 5}})["frame"], 5);
                break;
            case Doing::LongStep:
                ASSERT_EQ(proc.Send({{"cmd", "step"}, {"frames", 5}})["frame"], 5);
                proc.Write(json{{"cmd", "step"}, {"frames", longStep}}.dump());
                std::this_thread::sleep_for(std::chrono::milliseconds(300));  // under way, far from done
                break;
            case Doing::Autoplay:
                // Under way once a won level moved the record on.
                ASSERT_TRUE(WaitFor([&] { return ReadJson(save).value("level", 0) > 2; }));
                break;
            case Doing::PlainLoop:
                ASSERT_TRUE(WaitFor([&] { return ReadText(log).find("runs until killed") != std::string::npos; }));
                break;
        }
        before = ReadText(save);
        int status = proc.SignalAndWait(c.sig);
        EXPECT_EQ(status, 128 + c.sig) << "exits by itself, with the shell's status for the signal";
        int frame = EndFrame(log, c.sigName);
        ASSERT_GE(frame, 0) << ReadText(log).substr(0, 2000);
        std::vector<json> rest = proc.RemainingAnswers();
        switch (c.doing) {
            case Doing::WaitingForACommand:
                EXPECT_EQ(frame, 5);
                EXPECT_TRUE(rest.empty());
                break;
            case Doing::LongStep:
                ASSERT_EQ(rest.size(), 1u) << "the step answers with what it ran";
                EXPECT_EQ(rest[0]["frame"], frame) << "the frame the signal was seen in is the last";
                EXPECT_EQ(rest[0]["stepped"].get<int>(), frame - 5);
                EXPECT_LT(rest[0]["stepped"].get<int>(), longStep);
                break;
            case Doing::Autoplay:
                ASSERT_EQ(rest.size(), 1u) << "the summary line";
                EXPECT_EQ(rest[0]["ok"], false);
                EXPECT_EQ(rest[0]["error"], "interrupted by a signal");
                EXPECT_EQ(rest[0]["frames"], frame);
                break;
            case Doing::PlainLoop:
                break;
        }
        // The record is what the run last saved, whole.
        json saved = ReadJson(save);
        ASSERT_TRUE(saved.is_object()) << ReadText(save);
        EXPECT_GE(saved["level"].get<int>(), 2);
        EXPECT_TRUE(saved["countryLib"].contains("JAPAN"));
        if (c.doing != Doing::Autoplay) EXPECT_EQ(ReadText(save), before);
    }
}
