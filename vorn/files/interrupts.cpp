#include "interrupts.h"

#ifdef _WIN32
#include <windows.h>

#include "wide_paths.h"
#else
#include <signal.h>
#include <unistd.h>

#include <atomic>
#endif

#ifdef _WIN32

namespace {

// Taken by the console's handler, on the system's thread, while it removes the new version and
// ends the run.
SRWLOCK stops_held = SRWLOCK_INIT;

// The one name a stop removes, in the form DeleteFileW takes, made when it is named: the handler
// converts nothing. Read and written only under the lock.
wide_path pending_removal;
bool removal_pending = false;

// Ctrl-C and Ctrl-Break remove the new version, then end the run as Windows' default handler
// ends a program on Ctrl-C (STATUS_CONTROL_C_EXIT), here, so that the run goes no further.
// Closing the console, logging off and shutting down are left to the system, which ends the run
// anyway.
BOOL WINAPI on_console_stop(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) {
    return FALSE;
  }
  AcquireSRWLockExclusive(&stops_held);
  if (removal_pending) {
    static_cast<void>(DeleteFileW(pending_removal.units));
  }
  ExitProcess(STATUS_CONTROL_C_EXIT);
}

}  // namespace

// A Ctrl-C that the caller had ignored (SetConsoleCtrlHandler(NULL, TRUE), inherited) reaches no
// handler, so it stays ignored.
void clean_up_on_interrupts() { static_cast<void>(SetConsoleCtrlHandler(on_console_stop, TRUE)); }

void hold_interrupts() { AcquireSRWLockExclusive(&stops_held); }

void release_interrupts() { ReleaseSRWLockExclusive(&stops_held); }

// A path that cannot be converted could not have been created either: there is nothing to remove.
void remove_on_interrupt(const char* path) {
  removal_pending = to_wide_path(path, &pending_removal) == 0;
}

void forget_on_interrupt() { removal_pending = false; }

#else

namespace {

constexpr int stops[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

// The one name a stop removes; written only while the stops are held. The handler reads it, and
// a handler may read only a lock-free atomic or a volatile sig_atomic_t.
std::atomic<const char*> pending_removal{nullptr};
static_assert(decltype(pending_removal)::is_always_lock_free, "the stop's handler reads it");

sigset_t mask_before_hold;

sigset_t stop_set() {
  sigset_t set;
  sigemptyset(&set);
  for (const int stop : stops) {
    sigaddset(&set, stop);
  }
  return set;
}

// Only async-signal-safe calls: unlink, then the stop's own default action, which ends the run
// once the handler returns and the stop is no longer blocked.
void on_stop(int stop) {
  const char* const path = pending_removal.load();
  if (path != nullptr) {
    static_cast<void>(unlink(path));
  }
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  sigemptyset(&default_action.sa_mask);
  static_cast<void>(sigaction(stop, &default_action, nullptr));
  static_cast<void>(raise(stop));
}

}  // namespace

void clean_up_on_interrupts() {
  struct sigaction action {};
  action.sa_handler = on_stop;
  action.sa_mask = stop_set();
  for (const int stop : stops) {
    struct sigaction before {};
    if (sigaction(stop, nullptr, &before) == 0 && before.sa_handler != SIG_IGN) {
      static_cast<void>(sigaction(stop, &action, nullptr));
    }
  }
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  static_cast<void>(sigaction(SIGXFSZ, &ignore, nullptr));
}

void hold_interrupts() {
  const sigset_t set = stop_set();
  static_cast<void>(sigprocmask(SIG_BLOCK, &set, &mask_before_hold));
}

// Back to the mask before the hold, so that stops the caller had blocked stay blocked.
void release_interrupts() {
  static_cast<void>(sigprocmask(SIG_SETMASK, &mask_before_hold, nullptr));
}

void remove_on_interrupt(const char* path) { pending_removal.store(path); }

void forget_on_interrupt() { pending_removal.store(nullptr); }

#endif
