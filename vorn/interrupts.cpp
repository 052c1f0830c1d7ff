#include "interrupts.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <signal.h>
#include <unistd.h>
#endif

#ifdef _WIN32

// Windows: filled in with the console's control handler.
void clean_up_on_interrupts() {}
void hold_interrupts() {}
void release_interrupts() {}
void remove_on_interrupt(const char* /*path*/) {}
void forget_on_interrupt() {}

#else

namespace {

constexpr int stops[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

// The one name a stop removes; read by the handler, so written only while the stops are held.
const char* volatile pending_removal = nullptr;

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
  const char* const path = pending_removal;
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

void remove_on_interrupt(const char* path) { pending_removal = path; }

void forget_on_interrupt() { pending_removal = nullptr; }

#endif
