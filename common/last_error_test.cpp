#include "last_error.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

// A report never says "Success": where the C library failed without setting errno, it is EIO.
TEST(LastError, IsErrnoOrElseEio) {
  const struct {
    int set;
    int expected;
    const char* why;
  } cases[] = {
      {0, EIO, "no errno set: EIO"},
      {ENOSPC, ENOSPC, "a full device"},
      {EACCES, EACCES, "no permission"},
      {EIO, EIO, "EIO itself"},
  };
  for (const auto& c : cases) {
    errno = c.set;
    EXPECT_EQ(last_error(), c.expected) << c.why;
  }
}

}  // namespace
