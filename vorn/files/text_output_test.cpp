// Text handed on in whole blocks, numbers of every sign and size, and the first failure kept.
#include "text_output.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <limits>
#include <string>

#include "memory_io.h"

namespace {

using namespace test_support;

// Shared by the tests and kept off the stack for its 64 KiB block; start_text clears what the test
// before left in it.
text_output out;

TEST(TextOutput, WritesNumbersAsTheyRead) {
  memory_sink sink;
  start_text(out, sink_of(sink));
  put_unsigned(out, 0);
  put_text(out, " ");
  put_unsigned(out, std::numeric_limits<std::uint64_t>::max());
  put_text(out, " ");
  put_signed(out, std::numeric_limits<std::int64_t>::min());
  put_text(out, " ");
  put_signed(out, -7);
  put_text(out, "|");
  put_aligned(out, -32768, 6);
  put_aligned(out, 5, 3);
  // Six digits in three columns: the number overruns them whole.
  put_aligned(out, 123456, 3);
  put_text(out, "|");
  put_hex_byte(out, 0);
  put_hex_byte(out, 0xAB);
  put_hex_byte(out, 0xFF);
  EXPECT_EQ(flush_text(out), 0);
  EXPECT_EQ(sink.bytes, "0 18446744073709551615 -9223372036854775808 -7|-32768  5123456|00abff");
}

TEST(TextOutput, HandsOnWholeBlocksInOrder) {
  memory_sink sink;
  start_text(out, sink_of(sink));
  std::string expected;
  for (int i = 0; i < 30000; ++i) {
    const std::string piece = "<piece " + std::to_string(i) + ">";
    put_text(out, piece);
    expected += piece;
  }
  EXPECT_EQ(sink.bytes.size() % text_block_size, 0U) << "only whole blocks before the flush";
  EXPECT_EQ(flush_text(out), 0);
  EXPECT_EQ(sink.bytes, expected);
  // Rounded up for the rest that the flush writes: the pieces come to 378890 bytes, which is five
  // whole blocks and 51210 bytes, so six writes.
  EXPECT_EQ(static_cast<std::size_t>(sink.writes),
            (expected.size() + text_block_size - 1) / text_block_size);
}

TEST(TextOutput, KeepsTheFirstFailureAndWritesNoMore) {
  memory_sink sink;
  sink.fail_at = 10;
  start_text(out, sink_of(sink));
  // The first write comes when text for a second block arrives. It fails, and the other two blocks
  // are dropped without a call to the sink.
  put_text(out, std::string(text_block_size * 3, 'x'));
  EXPECT_EQ(flush_text(out), ENOSPC);
  EXPECT_EQ(sink.writes, 1);
}

}  // namespace
