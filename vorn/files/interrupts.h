// A run stopped by a signal (Ctrl-C, SIGTERM, SIGHUP, SIGPIPE; Ctrl-C and Ctrl-Break on Windows)
// first removes the new version it was writing, then ends as that stop ends a program, so that
// make and ninja see an interrupted job and no leftover lies beside the output.
#pragma once

// Installs the clean-up for the stops a program can catch, leaving alone those the caller had
// ignored (as nohup does), and makes a file-size limit a failed write (EFBIG) instead of a kill.
// main calls it once, before any file is touched.
void clean_up_on_interrupts();

// While held, a stop waits: between creating a new version and naming it for removal, and
// between renaming it and forgetting it, no stop can leave a leftover or remove a finished file.
void hold_interrupts();
void release_interrupts();

// The new version at `path` is removed if the run is stopped, until forget_on_interrupt. `path`
// must stay as it is until then. Call while held.
void remove_on_interrupt(const char* path);
void forget_on_interrupt();
