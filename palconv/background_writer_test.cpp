#include "background_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "memory_io.h"
#include "palette_samples.h"

namespace {

// Writes as a conversion does: blocks filled in turn, each left alone until the writes after it
// allow. Every block holds its own number in every byte, so order and whole blocks both show.
struct writer_run {
  std::string written;
  int target_writes;
  std::vector<int> results;  // of each write to the sink
  int finish_result;
};

writer_run write_blocks(int count, memory_sink target) {
  static background_writer writer;
  static char blocks[palette_output_blocks][palette_block_size];
  start_background_writer(writer, sink_of(target));
  const byte_sink sink = background_sink(writer);
  writer_run run{};
  for (int i = 0; i < count; ++i) {
    char* const block = blocks[static_cast<std::size_t>(i) % palette_output_blocks];
    const std::size_t size = palette_block_size - static_cast<std::size_t>(i);  // no two alike
    std::fill(block, block + size, static_cast<char>('a' + i % 26));
    run.results.push_back(sink.write(sink.context, block, size));
    if (run.results.back() != 0) {
      break;
    }
  }
  run.finish_result = finish_background_writer(writer);
  run.written = target.bytes;
  run.target_writes = target.writes;
  return run;
}

std::string expected_blocks(int count) {
  std::string bytes;
  for (int i = 0; i < count; ++i) {
    bytes.append(palette_block_size - static_cast<std::size_t>(i), static_cast<char>('a' + i % 26));
  }
  return bytes;
}

TEST(BackgroundWriter, PassesEveryBlockOnInOrder) {
  for (const int count : {0, 1, 2, 3, 4, 5, 40}) {
    const writer_run run = write_blocks(count, {});
    EXPECT_EQ(run.written, expected_blocks(count)) << count << " blocks";
    EXPECT_EQ(run.target_writes, count);
    EXPECT_EQ(run.finish_result, 0);
    EXPECT_EQ(run.results, std::vector<int>(static_cast<std::size_t>(count), 0));
  }
}

// The target fails one write and would take the next ones: none may reach it. The failure comes
// back from a later write to the sink, or from the finish.
TEST(BackgroundWriter, WritesNothingAfterAFailure) {
  for (const int failing : {1, 2, 3, 7, 20}) {
    const std::size_t fail_at = expected_blocks(failing - 1).size() + 10;
    const writer_run run = write_blocks(30, {{}, fail_at, true});
    EXPECT_EQ(run.target_writes, failing) << "failing write " << failing;
    EXPECT_EQ(run.written, expected_blocks(failing).substr(0, fail_at)) << failing;
    EXPECT_EQ(run.finish_result, ENOSPC) << failing;
    ASSERT_FALSE(run.results.empty());
    EXPECT_EQ(run.results.back(), ENOSPC) << "the sink reports it before the blocks run out";
    EXPECT_LT(run.results.size(), 30u) << failing;
  }
}

TEST(BackgroundWriter, ConversionThroughItMatchesOneWithoutIt) {
  const std::string input = plain_palette_lines(100000) + many_palette_lines(1000);
  static palette_buffers buffers;
  memory_source direct_source{input};
  memory_sink direct;
  ASSERT_EQ(convert_palette(buffers, source_of(direct_source), sink_of(direct)).status.side,
            failed_side::none);
  ASSERT_GT(direct.bytes.size(), 3 * palette_output_blocks * palette_block_size);

  static background_writer writer;
  memory_source source{input};
  memory_sink target;
  start_background_writer(writer, sink_of(target));
  const conversion_result result =
      convert_palette(buffers, source_of(source), background_sink(writer));
  EXPECT_EQ(finish_background_writer(writer), 0);
  EXPECT_EQ(result.status.side, failed_side::none);
  EXPECT_EQ(target.bytes, direct.bytes);
}

}  // namespace
