// A child process keeps changing and saving the record; the parent kills it with SIGKILL at random
// moments. Whatever moment the kill lands on, the file must load as a whole record: the one the
// child was saving when it died, or the one before.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <thread>
#include <algorithm>

#include "game/core/FileUtilities.h"
#include "game/core/GameSystem.h"
#include "game/core/UserDataJson.h"
#include "tests/game/core/DataFolderTest.h"

using MossgroveGames::FileUtilities;

namespace {
// Everything in the record follows from the sequence number, so a torn or mixed file shows.
void Fill(UserData& u, int seq) {
    u.level = seq;
    u.maxLevel = seq;
    u.totalRewarded = seq * 3;
    u.dailyRewardInfo->freeTimeRemain = seq * 0.5;
    u.countryLib->clear();
    for (int i = 0; i < 20 + seq % 40; ++i) u.countryLib->emplace("COUNTRY " + std::to_string(seq) + "-" + std::to_string(i), LevelState::Finish);
}

bool Consistent(const UserData& u) {
    UserData want = u;
    Fill(want, u.level);
    return want == u;
}

[[noreturn]] void RunChild(int fd, int firstSeq) {
    for (int seq = firstSeq;; ++seq) {
        Fill(*GameSystem::userdata, seq);
        std::string msg = "A" + std::to_string(seq) + "\n";  // about to save
        if (write(fd, msg.data(), msg.size()) < 0) _exit(2);
        if (!GameSystem::SaveUserDataToLocal()) _exit(3);
    }
}

class CrashConsistency : public DataFolderTest {};
}  // namespace

TEST_F(CrashConsistency, KilledWriterAlwaysLeavesTheLastOrThePreviousRecord) {
    constexpr int KILLS = 200;
    GameSystem::userdata = std::make_unique<UserData>();
    Fill(*GameSystem::userdata, 0);
    ASSERT_TRUE(GameSystem::SaveUserDataToLocal());
    std::mt19937 rng(20240501);
    std::uniform_int_distribution<int> reportsBeforeKill(1, 3);  // then a random moment inside the next save
    std::uniform_int_distribution<int> delayUs(0, 4000);
    int onDisk = 0;
    int guaranteed = 0;  // saves that surely completed: every report after the first means one did
    int lostInFlight = 0;
    for (int k = 0; k < KILLS; ++k) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            RunChild(fds[1], onDisk + 1);
        }
        close(fds[1]);
        std::string reports;
        auto readSome = [&](int timeoutMs) {
            pollfd p{fds[0], POLLIN, 0};
            char buf[4096];
            if (poll(&p, 1, timeoutMs) <= 0) return false;
            ssize_t n = read(fds[0], buf, sizeof buf);
            if (n <= 0) return false;
            reports.append(buf, static_cast<size_t>(n));
            return true;
        };
        auto countReports = [&] { return static_cast<int>(std::count(reports.begin(), reports.end(), '\n')); };
        int wanted = reportsBeforeKill(rng);
        while (countReports() < wanted) ASSERT_TRUE(readSome(5000)) << "child stopped reporting";
        auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(delayUs(rng));
        while (std::chrono::steady_clock::now() < until) readSome(0);
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child ended by itself: " << status;
        while (readSome(-1)) {
        }
        close(fds[0]);

        // Each report is one whole line (a pipe write this small is atomic).
        size_t end = reports.rfind('\n');
        size_t begin = reports.rfind('\n', end - 1);
        begin = begin == std::string::npos ? 0 : begin + 1;
        ASSERT_EQ(reports[begin], 'A');
        int lastStarted = std::stoi(reports.substr(begin + 1, end - begin - 1));
        guaranteed += countReports() - 1;

        std::optional<UserData> u;
        try {
            u = FileUtilities::DeserializeObjectFromFile<UserData>("user_data");
        } catch (const std::exception& e) {
            FAIL() << "kill " << k << ": the file does not load: " << e.what();
        }
        ASSERT_TRUE(u) << "kill " << k << ": no file";
        ASSERT_TRUE(Consistent(*u)) << "kill " << k << ": a mixed record, level " << u->level;
        ASSERT_TRUE(u->level == lastStarted || u->level == lastStarted - 1)
            << "kill " << k << ": file holds " << u->level << ", last save started " << lastStarted;
        if (u->level == lastStarted - 1) ++lostInFlight;
        onDisk = u->level;
    }
    EXPECT_GE(onDisk, guaranteed);
    EXPECT_GT(lostInFlight, 0) << "no kill landed inside a save: the test showed nothing";
    RecordProperty("kills_inside_a_save", lostInFlight);
    RecordProperty("records_saved", onDisk);
}
