// The real game in a real window on a private X server (Xvfb): while the window is hidden it draws
// nothing and sleeps between events and the game clock's few wake-ups, so it costs next to no CPU;
// shown again, it draws as before. Needs Xvfb and xdotool (scripts/deps installs both).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves this declaration to the program. Spawn walks the array up to its null end to pass
// the environment on.
extern char** environ;

namespace {
namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Looks in three fixed directories, not along PATH, and gives the first match as a full path. An
// empty string means not found, which the test turns into a skip.
std::string Which(const std::string& tool) {
    for (const char* dir : {"/usr/bin", "/usr/local/bin", "/bin"}) {
        fs::path p = fs::path(dir) / tool;
        if (fs::exists(p)) return p.string();
    }
    return "";
}

// A child process with its output sent to `log`; `env` is added to this process's environment.
pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& log) {
    // These actions take effect in the child, in the order they are added. Descriptor 1 must be
    // open on the log before it is duplicated onto 2. O_APPEND lets the server and the game share
    // one log, since each write goes to its end.
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&fa, 1, 2);
    // The arrays only borrow the characters of `argv` and `env`, which outlive the spawn call, and
    // both must end with a null pointer.
    std::vector<char*> args, envp;
    for (auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (char** e = environ; *e; ++e) envp.push_back(*e);
    for (auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    pid_t pid = -1;
    // posix_spawn searches no PATH, so argv[0] has to be a path. A failure is reported as -1,
    // which Stopper takes as nothing to stop.
    if (posix_spawn(&pid, argv[0].c_str(), &fa, nullptr, args.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&fa);
    return pid;
}

// What a command prints, its first line.
std::string Output(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[256];
        while (fgets(buf, sizeof buf, p)) out += buf;
        pclose(p);
    }
    // Without a newline find gives npos and substr keeps the whole text, so empty output stays
    // empty.
    return out.substr(0, out.find('\n'));
}

// CPU seconds the process has used (all its threads, user and system).
double CpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The command name stands in parentheses and may itself hold spaces or a ')', so fields can be
    // counted only after the last one.
    size_t close = stat.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream fields(stat.substr(close + 2));
    std::string f;
    long utime = 0, stime = 0;
    // Skipping ") " lands on field 3, the process state. Fields 14 and 15 are user and system time
    // in clock ticks: 150 + 50 ticks at 100 per second make 2.0 seconds.
    for (int i = 3; fields >> f; ++i) {
        if (i == 14) utime = std::stol(f);
        if (i == 15) {
            stime = std::stol(f);
            break;
        }
    }
    return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

// Divides by the measured time, because a sleep may overrun its span. 0.06 CPU seconds over 3
// seconds give 0.02; several busy threads can push the share above 1.
double CpuShareOver(pid_t pid, std::chrono::seconds span) {
    double before = CpuSeconds(pid);
    auto t0 = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(span);
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    return (CpuSeconds(pid) - before) / wall;
}

// Ends and reaps a child even when a failed ASSERT leaves the test early. Destruction runs in
// reverse, so the game goes before the server it draws on.
class Stopper {
public:
    explicit Stopper(pid_t pid) : pid(pid) {}
    ~Stopper() { Stop(); }
    int Stop() {
        // kill with 0 or -1 would signal a whole group of processes, so a failed spawn must not
        // get past here.
        if (pid <= 0) return status;
        kill(pid, SIGTERM);
        int s = 0;
        // Waits up to 50 x 100 ms = 5 seconds. waitpid gives 0 while the child runs; once this
        // loop has reaped it, the next call gives -1, so SIGKILL is skipped and `s` keeps the exit
        // status.
        for (int i = 0; i < 50 && waitpid(pid, &s, WNOHANG) == 0; ++i) std::this_thread::sleep_for(100ms);
        if (waitpid(pid, &s, WNOHANG) == 0) {
            kill(pid, SIGKILL);
            waitpid(pid, &s, 0);
        }
        pid = -1;
        status = s;
        return status;
    }
    pid_t pid;
    int status = 0;
};
}  // namespace

TEST(IdleWindow, HiddenWindowDrawsNothingAndCostsUnderTwoPercentOfACore) {
    const std::string xvfb = Which("Xvfb"), xdotool = Which("xdotool");
    if (xvfb.empty() || xdotool.empty()) GTEST_SKIP() << "needs Xvfb and xdotool (scripts/deps installs them)";
    fs::path dir = fs::temp_directory_path() / ("flagtrail_idle_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    const std::string log = (dir / "log.txt").string();

    // A display number nobody holds.
    int display = 90 + ::getpid() % 100;
    while (fs::exists("/tmp/.X" + std::to_string(display) + "-lock")) ++display;
    const std::string name = ":" + std::to_string(display);
    Stopper server(Spawn({xvfb, name, "-screen", "0", "1024x768x24", "-nolisten", "tcp"}, {}, log));
    ASSERT_GT(server.pid, 0);
    const std::string env = "DISPLAY=" + name;
    // The socket appears once the server is listening; the wait is at most 100 x 50 ms = 5
    // seconds.
    for (int i = 0; i < 100 && !fs::exists("/tmp/.X11-unix/X" + std::to_string(display)); ++i) std::this_thread::sleep_for(50ms);

    Stopper game(Spawn({FLAGTRAIL_EXE, "--data-dir", (dir / "data").string()}, {env, "SDL_AUDIODRIVER=dummy"}, log));
    ASSERT_GT(game.pid, 0);
    std::string window;
    const std::string search = env + " " + xdotool + " search --name Flagtrail 2>/dev/null";
    for (int i = 0; i < 200 && window.empty(); ++i) {
        std::this_thread::sleep_for(50ms);
        window = Output(search);
    }
    ASSERT_FALSE(window.empty()) << "the game's window never showed; see " << log;
    std::this_thread::sleep_for(2s);  // the level is up and drawing

    const double shown = CpuShareOver(game.pid, 3s);
    std::system((env + " " + xdotool + " windowunmap " + window).c_str());
    // Lets the game take in the unmapping, so its last drawn frames stay out of the hidden
    // measurement.
    std::this_thread::sleep_for(1s);
    const double hidden = CpuShareOver(game.pid, 10s);
    RecordProperty("cpu_shown", std::to_string(shown));
    RecordProperty("cpu_hidden", std::to_string(hidden));
    std::printf("CPU share of one core: shown %.3f, hidden over 10 s %.4f\n", shown, hidden);
    EXPECT_LT(hidden, 0.02) << "CPU share of one core while hidden (shown: " << shown << ")";
    // The relative limit matters when drawing is cheap: at 0.05 shown, hidden must stay below
    // 0.01, tighter than the fixed 0.02.
    EXPECT_LT(hidden, shown / 5) << "hiding the window should stop the drawing";

    std::system((env + " " + xdotool + " windowmap " + window).c_str());
    std::this_thread::sleep_for(1s);
    EXPECT_EQ(waitpid(game.pid, nullptr, WNOHANG), 0) << "the game ended while hidden";
    EXPECT_GT(CpuShareOver(game.pid, 2s), hidden) << "shown again, it draws again";
    // Both processes must be gone before their log and data directory are removed.
    game.Stop();
    server.Stop();
    fs::remove_all(dir);
}
