#pragma once
// SIGTERM and SIGINT end a run at the next frame. The handler only notes the signal and wakes
// whoever waits for input; the app's loops look at it once a frame (Check) and end as a quit
// does. The record needs nothing at the end: every change to it is saved when it is made.
namespace QuitSignals {
// Before the platform starts: SDL leaves a handler it finds in place alone.
void Install();
// The signal that came (SIGTERM, SIGINT), 0 while none did.
int Received();
// Readable once a signal came: a wait on input polls it beside its own descriptor.
int WakeFd();
// Main thread, once a frame: after a signal, logs it once and asks the application to quit.
// True when the run should end (a signal, or any other quit request).
bool Check();
// The process's exit status after a signal: 128 + its number, as a shell reports it; else `code`.
int ExitCode(int code);
}  // namespace QuitSignals
