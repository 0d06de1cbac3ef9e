#pragma once
// The real flagtrail binary in drive mode, spoken to one command at a time over pipes, so a test
// can look at each answer before choosing its next command (as a player looks at the screen).
#include <cstdio>
#include <vector>
#include <string>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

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
        if (pid <= 0) return exitStatus;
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
