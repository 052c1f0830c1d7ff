// The system's reason for a failed library call, for the tools' one-line error reports.
#pragma once

#include <cerrno>

// errno after a failed call; EIO where the library set none, so a report never says "Success".
// Clear errno before the call.
inline int last_error() { return errno != 0 ? errno : EIO; }
