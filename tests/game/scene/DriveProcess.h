#pragma once
// The real flagtrail binary in drive mode, spoken to one command at a time over pipes, so a test
// can look at each answer before choosing its next command (as a player looks at the screen);
// and the game played through it, with the save file, the pack and the screenshots around a run.
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>
#include <string>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/render/Texture.h"

extern char** environ;

class DriveProcess {
public:
    // `args` after the binary, e.g. {"--headless", "--drive", "--data-dir", dir}; stderr goes to `logPath`.
    DriveProcess(const std::string& exe, std::vector<std::string> args, const std::string& logPath) {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0) return;
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, in[0], 0);
        posix_spawn_file_actions_adddup2(&fa, out[1], 1);
        posix_spawn_file_actions_addopen(&fa, 2, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addclose(&fa, in[1]);
        posix_spawn_file_actions_addclose(&fa, out[0]);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(exe.c_str()));
        for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        if (posix_spawn(&pid, exe.c_str(), &fa, nullptr, argv.data(), environ) != 0) pid = -1;
        posix_spawn_file_actions_destroy(&fa);
        close(in[0]);
        close(out[1]);
        toChild = fdopen(in[1], "w");
        fromChild = fdopen(out[0], "r");
    }
    ~DriveProcess() { Quit(); }
    DriveProcess(const DriveProcess&) = delete;
    DriveProcess& operator=(const DriveProcess&) = delete;

    bool running() const { return pid > 0 && toChild && fromChild; }

    // Sends one line without waiting for an answer.
    void Write(const std::string& line) {
        if (!running()) return;
        fputs((line + "\n").c_str(), toChild);
        fflush(toChild);
    }
    // The next answer line, waiting for it; null at the end of the output.
    nlohmann::json ReadAnswer() {
        std::string answer;
        for (int ch; fromChild && (ch = fgetc(fromChild)) != EOF && ch != '\n';) answer.push_back(char(ch));
        if (answer.empty()) return nullptr;
        return nlohmann::json::parse(answer, nullptr, false);
    }
    // Sends `sig` and waits for the process to end, its input still open (so only the signal can
    // end a wait for a command). The exit status, or -1 when it did not exit by itself.
    int SignalAndWait(int sig) {
        if (pid <= 0) return exitStatus;
        ::kill(pid, sig);
        int status = 0;
        waitpid(pid, &status, 0);
        pid = -1;
        if (toChild) fclose(toChild);
        toChild = nullptr;
        exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return exitStatus;
    }
    // What it still wrote after it ended.
    std::vector<nlohmann::json> RemainingAnswers() {
        std::vector<nlohmann::json> out;
        for (nlohmann::json a; !(a = ReadAnswer()).is_null();) out.push_back(a);
        return out;
    }

    // Sends one command and reads its answer; null when the process went away.
    nlohmann::json Send(const nlohmann::json& command) {
        if (!running()) return nullptr;
        std::string line = command.dump() + "\n";
        fputs(line.c_str(), toChild);
        fflush(toChild);
        std::string answer;
        for (int ch; (ch = fgetc(fromChild)) != EOF && ch != '\n';) answer.push_back(char(ch));
        if (answer.empty()) return nullptr;
        return nlohmann::json::parse(answer, nullptr, false);
    }

    // Asks it to quit and returns its exit status (-1 when it did not end normally).
    int Quit() {
        if (pid <= 0) {
            if (fromChild) fclose(fromChild);
            fromChild = nullptr;
            return exitStatus;
        }
        if (toChild) {
            fputs("{\"cmd\":\"quit\"}\n", toChild);
            fclose(toChild);
            toChild = nullptr;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        pid = -1;
        if (fromChild) fclose(fromChild);
        fromChild = nullptr;
        exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return exitStatus;
    }

private:
    pid_t pid = -1;
    FILE* toChild = nullptr;
    FILE* fromChild = nullptr;
    int exitStatus = -1;
};

// The game played through drive mode, and the files and content around a run; shared by the
// drive tests of the game scene (they are built with FLAGTRAIL_EXE, FLAGTRAIL_PACK_DIR and
// SCREENSHOT_DIR).
inline const std::filesystem::path PACK = FLAGTRAIL_PACK_DIR;

// FLAGTRAIL_DRIVE_EXE plays these tests' games on another build of the game (over this build's
// pack) and FLAGTRAIL_SHOT_DIR puts their screenshots elsewhere: pictures before and after a change.
// FLAGTRAIL_DRIVE_NO_LOADING=1 says that build knows --no-loading too.
inline const char* OtherBuild() {
    const char* e = std::getenv("FLAGTRAIL_DRIVE_EXE");
    return e && *e ? e : nullptr;
}

inline bool OtherKnowsNoLoading() {
    const char* e = std::getenv("FLAGTRAIL_DRIVE_NO_LOADING");
    return e && std::string(e) == "1";
}

inline std::filesystem::path FreshDir(const std::string& name) {
    std::filesystem::path p =
        std::filesystem::temp_directory_path() / ("flagtrail-scene-drive-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(p);
    std::filesystem::create_directories(p / "data");
    return p;
}

inline nlohmann::json ReadJson(const std::filesystem::path& p) {
    std::ifstream in(p);
    return nlohmann::json::parse(in, nullptr, false);
}

inline nlohmann::json Catalog() { return ReadJson(PACK / "catalog.json"); }
inline std::string CuratedKey(int index) { return Catalog()["levelOrders"][0]["levels"][index]; }
inline std::string CuratedCountry(int index) { return Catalog()["levels"][CuratedKey(index)]["countryName"]; }

// A save file as an earlier run would have left it; the fields not given keep their defaults.
inline void WriteRecord(const std::filesystem::path& dir, const nlohmann::json& fields) {
    std::ofstream(dir / "data" / "user_data") << fields.dump();
}
inline nlohmann::json SavedRecord(const std::filesystem::path& dir) { return ReadJson(dir / "data" / "user_data"); }

// Three flags drawn, none of them among the first levels: past the tutorials and gifts of the
// first flags (where the hand allows only the right colour), short of the first achievements.
inline nlohmann::json PastTheFirstFlags() {
    nlohmann::json lib = nlohmann::json::object();
    for (int i = 50; i < 53; ++i) {
        std::string name = CuratedCountry(i);
        for (char& ch : name) ch = char(std::toupper(static_cast<unsigned char>(ch)));
        lib[name] = 1;
    }
    return lib;
}

inline bool SameColor(const nlohmann::json& a, const nlohmann::json& b, double tol = 1e-3) {
    for (int i = 0; i < 4; ++i)
        if (std::abs(a[i].get<double>() - b[i].get<double>()) > tol) return false;
    return true;
}

inline int ColorIndex(const nlohmann::json& level, const nlohmann::json& color) {
    for (size_t i = 0; i < level["colors"].size(); ++i)
        if (SameColor(level["colors"][i], color, 1e-4)) return int(i);
    return -1;
}

class Game {
public:
    using json = nlohmann::json;

    // `extra` options after the usual ones (e.g. {"--pack", dir}); `exe` another build's binary
    // (by default FLAGTRAIL_DRIVE_EXE's, else this build's). The level starts at once (--no-loading)
    // unless `loadingScreen`; another build's binary is given no such option (a baseline from
    // before the loading screen knows none).
    explicit Game(const std::filesystem::path& dir, const std::vector<std::string>& extra = {},
                  const std::string& exe = {}, bool loadingScreen = false)
        : dir(dir), proc(Exe(exe), Args(dir, extra, loadingScreen || (Exe(exe) != FLAGTRAIL_EXE && !OtherKnowsNoLoading())),
                         (dir / "stderr.txt").string()) {}

    json Send(const json& c) { return proc.Send(c); }
    // The game's sections of the snapshot; the object tree only below GameManager, to stay small.
    json State() { return Send({{"cmd", "snapshot"}, {"path", "GameManager"}})["state"]; }
    json Step(int frames) { return Send({{"cmd", "step"}, {"frames", frames}}); }

    // Picks the correct colour of the current element, or the next palette colour after it when
    // `wrong`; false while the palette is not open yet.
    bool Pick(const json& game, bool wrong) {
        const json& level = game["level"];
        const json& e = level["elements"][level["current"].get<int>()];
        int index = ColorIndex(level, e["correctColor"]);
        EXPECT_GE(index, 0) << "the correct colour of " << e["name"] << " is not in the palette";
        if (wrong) index = (index + 1) % int(level["colors"].size());
        if (!game["palette"]["open"].get<bool>()) return false;
        json tap = Send({{"cmd", "tap"}, {"path", game["palette"]["buttons"][index]}});
        EXPECT_TRUE(tap["ok"].get<bool>()) << tap.dump();
        EXPECT_EQ(tap["hit"], game["palette"]["buttons"][index]) << "something lies over the palette button";
        return true;
    }

    // What a player does about the game's own prompts before touching the level: watches a gift
    // fly in, claims a new achievement and closes the book it opens, waits while a tutorial hand
    // is on its way and taps the button it points at. True when it did something.
    bool AnswerPrompts(const json& state) {
        const json& gift = state["rewards"].is_object() ? state["rewards"]["gift"] : json();
        if (gift.is_object() && (gift["presenting"].get<bool>() || gift["popup"].get<bool>())) {
            Step(10);
            return true;
        }
        const json& achievements = state["achievements"];
        if (achievements.is_object()) {
            // A new achievement: claim it, then close the book it opens.
            if (achievements["popup"].get<bool>()) {
                if (achievements["claiming"].get<bool>() || achievements["popupTitle"] == "") Step(10);
                else TapPrompt(achievements["claimButton"]);
                return true;
            }
            const json& book = achievements["book"];
            if (book.is_object() && book["shown"].get<bool>()) {
                if (book["closing"].get<bool>()) Step(10);
                else TapPrompt(book["closeButton"]);
                return true;
            }
        }
        const json& tutorial = state["tutorial"];
        if (!tutorial.is_object() || tutorial["phase"] == "Idle") return false;
        if (tutorial["phase"] == "Waiting" || tutorial["target"].is_null()) {
            Step(5);
            return true;
        }
        json tap = Send({{"cmd", "tap"}, {"path", tutorial["target"]}});
        EXPECT_TRUE(tap["ok"].get<bool>()) << tap.dump();
        EXPECT_EQ(tap["hit"], tutorial["target"]) << "the tutorial's window does not let its own button through";
        return true;
    }
    void TapPrompt(const json& path) {
        json tap = Send({{"cmd", "tap"}, {"path", path}});
        EXPECT_TRUE(tap["ok"].get<bool>()) << tap.dump();
    }

    // Plays until the level is decided, or until element `stopAt` is current with its colour
    // picked and the brush ready. Colour element `wrongAt` gets a wrong colour (on a record past
    // the first flags: there the hand allows only the right one). The hand is followed.
    json Play(int wrongAt = -1, int stopAt = -1) {
        for (int guard = 0; guard < 500; ++guard) {
            json all = State();
            json g = all["game"];
            std::string state = g["playState"];
            if (state == "Win" || state == "Lose") return g;
            if (state != "Playing") {
                Step(10);
                continue;
            }
            if (AnswerPrompts(all)) continue;
            int current = g["level"]["current"];
            std::string pen = g["pen"]["state"];
            if (pen == "WaitForPickColor") {
                if (!Pick(g, current == wrongAt)) Step(5);
                continue;
            }
            if (current == stopAt) return g;
            if (g["pen"]["autoDraw"] != "None") {  // the auto-draw the hand pointed at finishes the element
                Step(10);
                continue;
            }
            json d = Send({{"cmd", "draw"}});
            EXPECT_TRUE(d["ok"].get<bool>()) << d.dump();
            if (!d["ok"].get<bool>()) return g;
        }
        ADD_FAILURE() << "the level was not decided";
        return State()["game"];
    }

    std::filesystem::path dir;
    DriveProcess proc;

private:
    static std::string Exe(const std::string& exe) {
        return !exe.empty() ? exe : OtherBuild() ? OtherBuild() : FLAGTRAIL_EXE;
    }
    static std::vector<std::string> Args(const std::filesystem::path& dir, const std::vector<std::string>& extra,
                                         bool loadingScreen) {
        std::vector<std::string> a = {"--headless", "--drive", "--seed", "3", "--data-dir", (dir / "data").string()};
        if (OtherBuild()) a.insert(a.end(), {"--pack", PACK.string()});
        a.insert(a.end(), extra.begin(), extra.end());
        if (!loadingScreen) a.push_back("--no-loading");
        return a;
    }
};

// Steps one frame at a time until `done(game section)` holds; the frames it took, or -1.
template <class Done>
int FramesUntil(Game& game, Done done, int limit = 60 * 10) {
    for (int frames = 0; frames <= limit; ++frames) {
        if (done(game.State()["game"])) return frames;
        game.Step(1);
    }
    return -1;
}

// Plays up to the last element with its colour picked (a wrong one when `wrong`), draws it and
// returns once the level's result shows.
inline std::string FinishLastElement(Game& game, bool wrong) {
    using nlohmann::json;
    game.Step(2);
    json start = game.State()["game"]["level"];
    int last = int(start["elements"].size()) - 1;
    if (wrong)
        while (last >= 0 && start["elements"][last]["type"] == "Line") --last;
    EXPECT_GE(last, 0);
    json g = game.Play(wrong ? last : -1, last);
    EXPECT_EQ(g["level"]["current"], last);
    json d = game.Send({{"cmd", "draw"}});
    EXPECT_TRUE(d["ok"].get<bool>()) << d.dump();
    int frames = FramesUntil(game, [](const json& s) { return s["playState"] != "Playing"; }, 120);
    EXPECT_GE(frames, 0) << "the level was not decided";
    return game.State()["game"]["playState"];
}

inline std::filesystem::path ShotDir() {
    const char* other = std::getenv("FLAGTRAIL_SHOT_DIR");
    std::filesystem::path p = other && *other ? other : SCREENSHOT_DIR;
    std::filesystem::create_directories(p);
    return p;
}

// Writes the frame as it stands to the screenshot folder and reads it back.
inline TexturePtr Shot(Game& game, const std::string& name) {
    std::filesystem::path shot = ShotDir() / (name + ".png");
    nlohmann::json answer = game.Send({{"cmd", "screenshot"}, {"path", shot.string()}});
    EXPECT_TRUE(answer["ok"].get<bool>()) << answer.dump();
    return Texture::Load(shot.string());
}

inline void Tap(Game& game, const std::string& path) {
    nlohmann::json tap = game.Send({{"cmd", "tap"}, {"path", path}});
    EXPECT_TRUE(tap["ok"].get<bool>()) << tap.dump();
    EXPECT_EQ(tap["hit"], path) << "something lies over " << path;
}
