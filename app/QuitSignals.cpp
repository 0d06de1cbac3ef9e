/*
 * Turns SIGTERM and SIGINT into an orderly end of the run. The handler stores the signal and
 * writes a byte to a pipe, whose read end WakeFd hands to code that waits. Check turns the stored
 * signal into a quit request, and ExitCode turns it into a status.
 */
#include "app/QuitSignals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/Time.h"

namespace {
std::atomic<int> received{0};
int wakePipe[2] = {-1, -1};
bool logged = false;

void OnSignal(int sig) {
    // Only async-signal-safe work here: an atomic store and a write.
    int none = 0;
    // The first signal wins: SIGINT followed by SIGTERM stays SIGINT.
    received.compare_exchange_strong(none, sig);
    if (wakePipe[1] >= 0) {
        // write may change errno, which the interrupted code could be about to read.
        int saved = errno;
        [[maybe_unused]] ssize_t n = ::write(wakePipe[1], "q", 1);
        errno = saved;
    }
}
}  // namespace

void QuitSignals::Install() {
    // Non-blocking, so a full pipe cannot stall the handler.
    if (wakePipe[0] < 0 && ::pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        wakePipe[0] = wakePipe[1] = -1;
        Debug::LogWarning("QuitSignals: no wake pipe; a wait on input ends only with the input");
    }
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;  // no SA_RESTART: a blocking read returns at once
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
}

int QuitSignals::Received() { return received.load(); }

int QuitSignals::WakeFd() { return wakePipe[0]; }

bool QuitSignals::Check() {
    int sig = received.load();
    if (sig && !logged) {
        logged = true;
        Debug::Log(std::string(sig == SIGINT ? "SIGINT" : sig == SIGTERM ? "SIGTERM" : "signal " + std::to_string(sig)) +
                   " received: the run ends at frame " + std::to_string(Time::frameCount));
        Application::Quit();
    }
    return Application::quitRequested();
}

int QuitSignals::ExitCode(int code) {
    int sig = received.load();
    // SIGINT is 2, giving 130.
    return sig ? 128 + sig : code;
}
