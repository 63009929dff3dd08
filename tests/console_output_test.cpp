// Show that each write statement is one hand-over, that failures are recorded and the text dropped,
// and that the error report and its backtrace have their exact shape.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "console/io_error.hpp"
#include "console/output.hpp"
#include "console/run.hpp"
#include "tests/support/console_fake.hpp"

namespace {

using console::end_write;
using console::end_write_line;
using console::write_char;
using console::write_integer;
using console::write_text;
using strings = std::vector<std::string>;

TEST(WriteStatement, IsHandedOverWholeAtItsEndAndNotBefore) {
  test::console_fake fake;
  write_text("please write down the ");
  write_integer(3);
  write_char(' ');
  write_text("again");
  EXPECT_TRUE(fake.output.calls.empty());
  end_write_line();
  write_integer(7);
  write_char(' ');
  end_write();
  end_write_line();
  // A statement with nothing to hand over makes no call at all.
  end_write();
  EXPECT_EQ(fake.output.calls, (strings{"please write down the 3 again\r\n", "7 ", "\r\n"}));
  EXPECT_EQ(console::pending_io_error, console::kNoError);
}

TEST(WriteInteger, WritesDecimalWithNoPaddingOrPlusSign) {
  const std::pair<std::int32_t, std::string> cases[] = {
      {0, "0"}, {7, "7"}, {-7, "-7"}, {10, "10"}, {INT_MAX, "2147483647"}, {INT_MIN, "-2147483648"},
  };
  for (const auto& [value, text] : cases) {
    test::console_fake fake;
    write_integer(value);
    end_write();
    EXPECT_EQ(fake.output.bytes, text);
  }
}

// Three buffers full and ten bytes more: four hand-overs, the last with the line end.
const std::string kLongStatement(3 * console::kOutputBufferSize + 10, 'x');

TEST(WriteStatement, LongerThanTheBufferIsHandedOverInPieces) {
  struct delivery_case {
    const char* name;
    std::size_t accept_at_most;
    std::size_t calls;
  };
  // Each short write is followed by another for the rest of its piece.
  for (const delivery_case& c : {delivery_case{"every write taken whole", test::kUnlimited, 4},
                                 delivery_case{"every write short, 100 bytes at most", 100, 10}}) {
    SCOPED_TRACE(c.name);
    test::console_fake fake;
    fake.output.accept_at_most = c.accept_at_most;
    write_text(kLongStatement);
    end_write_line();
    EXPECT_EQ(fake.output.bytes, kLongStatement + "\r\n");
    EXPECT_EQ(fake.output.calls.size(), c.calls);
    EXPECT_EQ(console::pending_io_error, console::kNoError);
  }
}

TEST(WriteStatement, LongerThanTheBufferStopsAtAFailedHandOverAndKeepsNothingOfItsRest) {
  const std::size_t piece = console::kOutputBufferSize;
  struct failure_case {
    const char* name;
    std::size_t accept_at_most;
    std::size_t fail_from_call;
    std::size_t bytes_taken;
  };
  const failure_case cases[] = {
      {"the second hand-over fails", test::kUnlimited, 1, piece},
      {"the last hand-over fails", test::kUnlimited, 3, 3 * piece},
      // The first piece goes in three short writes (100, 100, 56); the second's second write fails.
      {"short writes, then a failure in the second piece", 100, 4, piece + 100},
  };
  for (const failure_case& c : cases) {
    SCOPED_TRACE(c.name);
    test::console_fake fake;
    fake.output.accept_at_most = c.accept_at_most;
    fake.output.fail_from_call = c.fail_from_call;
    write_text(kLongStatement);
    end_write_line();
    EXPECT_EQ(console::pending_io_error, console::kWriteFailed);
    EXPECT_EQ(fake.output.bytes, kLongStatement.substr(0, c.bytes_taken));
    // No write is tried after the one that failed.
    EXPECT_EQ(fake.output.calls.size(), c.fail_from_call + 1);

    // Once the error is taken, the next statement is all that is written: none of the rest.
    console::pending_io_error = console::kNoError;
    fake.output = {};
    write_text("next");
    end_write_line();
    EXPECT_EQ(fake.output.bytes, "next\r\n");
  }
}

TEST(HandOver, GoesOnAfterShortInterruptedAndBlockedWrites) {
  test::console_fake fake;
  fake.output.accept_at_most = 3;
  fake.output.interruptions = 2;
  // A handle left non-blocking: each write that would block waits until the handle takes more.
  fake.output.would_block = 2;
  write_text("the answer is");
  end_write_line();
  EXPECT_EQ(fake.output.bytes, "the answer is\r\n");
  EXPECT_EQ(fake.output.calls.size(), 5U);
  EXPECT_EQ(fake.output.waits, 2);
  EXPECT_EQ(console::pending_io_error, console::kNoError);
}

TEST(HandOver, RecordsAFailedOrFruitlessWriteAndDropsTheText) {
  struct failure_case {
    std::size_t accept_at_most;
    std::size_t fail_from_call;
    std::string written;
  };
  const failure_case cases[] = {
      {test::kUnlimited, 0, ""},  // the call fails
      {0, test::kUnlimited, ""},  // the call takes nothing
      {4, 1, "Vend"},             // a short write, then the rest fails
  };
  for (const failure_case& c : cases) {
    test::console_fake fake;
    fake.output.accept_at_most = c.accept_at_most;
    fake.output.fail_from_call = c.fail_from_call;
    write_text("Vendrix chu pin");
    end_write_line();
    EXPECT_EQ(console::pending_io_error, console::kWriteFailed);
    EXPECT_EQ(fake.output.bytes, c.written);

    // While the error is pending nothing is written; once cleared, none of the dropped text returns.
    const std::size_t calls = fake.output.calls.size();
    write_text("more");
    write_integer(5);
    write_char('!');
    end_write_line();
    end_write();
    EXPECT_EQ(fake.output.calls.size(), calls);
    console::pending_io_error = console::kNoError;
    fake.output = {};
    write_text("next");
    end_write_line();
    EXPECT_EQ(fake.output.bytes, "next\r\n");
  }
}

// A chain of frame records laid out at ascending addresses, as on a stack that grows down.
struct frame_chain {
  explicit frame_chain(std::size_t length) : records(length) {
    for (std::size_t k = 0; k < length; ++k) {
      records[k].link = k + 1 < length ? &records[k + 1] : nullptr;
      records[k].return_address = address(static_cast<std::uint32_t>(0x1000 + k));
    }
  }
  static console::code_address address(std::uint32_t offset) {
    return console::image_base() + offset;
  }
  std::vector<console::frame_record> records;
};

// Records an error stop at the given offset into the image, walking from the chain's first frame.
void stop_at(std::uint16_t number, std::uint32_t offset, const frame_chain& chain) {
  console::error_number = number;
  console::error_address = frame_chain::address(offset);
  console::error_frame = &chain.records[0];
}

std::string line_for(std::uint32_t offset) {
  char text[16];
  std::snprintf(text, sizeof text, "  0x%08X\r\n", offset);
  return text;
}

TEST(ErrorReport, HasItsHeadingThePointAgainTheWalkAndAnEmptyLine) {
  test::console_fake fake;
  frame_chain chain(1);
  stop_at(106, 0x12AB, chain);
  console::write_report();
  EXPECT_EQ(fake.output.bytes, "Runtime error 106 at 0x000012AB\r\n  0x000012AB\r\n  0x00001000\r\n\r\n");
  // One hand-over per line.
  EXPECT_EQ(fake.output.calls.size(), 4U);
}

TEST(ErrorReport, WalksAtMostNineFramesWhenStandardOutputIsAConsoleAndAtMost257Otherwise) {
  struct devices {
    bool output_is_console;
    bool input_is_console;
  };
  // Only the report's own handle decides, not standard input.
  for (const devices d : {devices{true, false}, devices{false, true}, devices{true, true}, devices{false, false}}) {
    test::console_fake fake;
    fake.output.character_device = d.output_is_console;
    fake.input.character_device = d.input_is_console;
    frame_chain chain(300);
    stop_at(0, 0xABC, chain);
    console::write_report();
    std::string expected = "Runtime error 0 at 0x00000ABC\r\n" + line_for(0xABC);
    for (std::uint32_t k = 0; k < (d.output_is_console ? 9U : 257U); ++k) expected += line_for(0x1000 + k);
    EXPECT_EQ(fake.output.bytes, expected + "\r\n")
        << "output " << (d.output_is_console ? "console" : "file") << ", input " << (d.input_is_console ? "console" : "file");
  }
}

TEST(ErrorReport, WalkEndsAtTheOutermostFrameOrALinkThatDoesNotClimb) {
  struct walk_case {
    std::size_t last_walked;
    bool via_outermost;
  };
  for (const walk_case c : {walk_case{2, true}, walk_case{2, false}, walk_case{0, false}}) {
    test::console_fake fake;
    frame_chain chain(6);
    if (c.via_outermost) {
      console::outermost_frame = &chain.records[c.last_walked + 1];
    } else {
      chain.records[c.last_walked].link = &chain.records[c.last_walked];
    }
    stop_at(0, 0x20, chain);
    console::write_report();
    std::string expected = "Runtime error 0 at 0x00000020\r\n" + line_for(0x20);
    for (std::uint32_t k = 0; k <= c.last_walked; ++k) expected += line_for(0x1000 + k);
    EXPECT_EQ(fake.output.bytes, expected + "\r\n");
  }
}

TEST(ErrorReport, ZeroReturnAddressGivesNoLineButCountsAsAFrame) {
  test::console_fake fake;
  fake.output.character_device = true;
  frame_chain chain(20);
  chain.records[1].return_address = 0;
  stop_at(0, 0x20, chain);
  console::write_report();
  std::string expected = "Runtime error 0 at 0x00000020\r\n" + line_for(0x20) + line_for(0x1000);
  for (std::uint32_t k = 2; k < 9; ++k) expected += line_for(0x1000 + k);
  EXPECT_EQ(fake.output.bytes, expected + "\r\n");
}

TEST(ErrorReport, IsCutShortByAFailedLineAndNotWrittenWhileAnErrorIsPending) {
  {
    test::console_fake fake;
    fake.output.fail_from_call = 1;
    frame_chain chain(1);
    stop_at(101, 0x30, chain);
    console::write_report();
    EXPECT_EQ(fake.output.bytes, "Runtime error 101 at 0x00000030\r\n");
    EXPECT_EQ(fake.output.calls.size(), 2U);
  }
  {
    test::console_fake fake;
    frame_chain chain(1);
    console::pending_io_error = 5;
    stop_at(201, 0x30, chain);
    console::write_report();
    EXPECT_TRUE(fake.output.calls.empty());
  }
}

}  // namespace
