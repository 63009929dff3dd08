// SPDX-FileCopyrightText: 2026 The toggle-solver developers
// SPDX-License-Identifier: MIT
// Show that each write statement is one hand-over, that failures are recorded and the text dropped,
// and that the error report and its backtrace have their exact shape.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "console/error_numbers.hpp"
#include "console/output.hpp"
#include "console/run.hpp"
#include "tests/support/console_fake.hpp"
#include "tests/support/dialogue_texts.hpp"

namespace {

using console::end_write;
using console::end_write_line;
using console::write_char;
using console::write_integer;
using console::write_text;
using strings = std::vector<std::string>;

TEST(WriteStatement, IsHandedOverWholeAtItsEndAndNotBefore) {
  test::console_fake fake;
  write_text(test::kPromptText);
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
  EXPECT_EQ(fake.output.calls, (strings{test::lines({test::retry_prompt(3)}), "7 ", "\r\n"}));
  EXPECT_EQ(console::state.pending_io_error, console::kNoError);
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
    EXPECT_EQ(console::state.pending_io_error, console::kNoError);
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
    EXPECT_EQ(console::state.pending_io_error, console::kWriteFailed);
    EXPECT_EQ(fake.output.bytes, kLongStatement.substr(0, c.bytes_taken));
    // No write is tried after the one that failed.
    EXPECT_EQ(fake.output.calls.size(), c.fail_from_call + 1);

    // Once the error is taken, the next statement is all that is written: none of the rest.
    console::state.pending_io_error = console::kNoError;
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
  write_text(test::kAnswerHeading);
  end_write_line();
  EXPECT_EQ(fake.output.bytes, test::lines({test::kAnswerHeading}));
  EXPECT_EQ(fake.output.calls.size(), 5U);
  EXPECT_EQ(fake.output.waits, 2);
  EXPECT_EQ(console::state.pending_io_error, console::kNoError);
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
      {4, 1, test::kCreditLine.substr(0, 4)},  // a short write, then the rest fails
  };
  for (const failure_case& c : cases) {
    test::console_fake fake;
    fake.output.accept_at_most = c.accept_at_most;
    fake.output.fail_from_call = c.fail_from_call;
    write_text(test::kCreditLine);
    end_write_line();
    EXPECT_EQ(console::state.pending_io_error, console::kWriteFailed);
    EXPECT_EQ(fake.output.bytes, c.written);

    // While the error is pending nothing is written; once cleared, none of the dropped text returns.
    const std::size_t calls = fake.output.calls.size();
    write_text("more");
    write_integer(5);
    write_char('!');
    end_write_line();
    end_write();
    EXPECT_EQ(fake.output.calls.size(), calls);
    console::state.pending_io_error = console::kNoError;
    fake.output = {};
    write_text("next");
    end_write_line();
    EXPECT_EQ(fake.output.bytes, "next\r\n");
  }
}

// A chain of frames laid out as this CPU lays them out, at ascending addresses on the test's own
// stack as on a stack that grows down; a start-up's frame lies just above the last one.
class frame_chain {
 public:
  explicit frame_chain(std::size_t length) {
    for (std::size_t k = 0; k < length; ++k) set(k, at(k + 1), address(0x1000 + static_cast<std::uint32_t>(k)));
    console::state.outermost_frame = at(length);
  }
  frame_chain(const frame_chain&) = delete;
  frame_chain& operator=(const frame_chain&) = delete;

  static console::code_address address(std::uint32_t offset) { return console::image_base() + offset; }
  // The k-th frame from the innermost; the one at length is the start-up's.
  const console::frame* at(std::size_t k) const { return reinterpret_cast<const console::frame*>(bytes_ + kSpacing * (k + 1)); }
  // Links the frame to the given one and gives it a return address, where the CPU keeps them.
  static void set_frame(const console::frame* routine, const console::frame* caller, console::code_address return_address) {
    write(console::link_slot(routine), caller);
    const void* slot = console::return_address_slot(routine, caller);
    if (slot != nullptr) write(slot, return_address);
  }
  void set(std::size_t k, const console::frame* caller, console::code_address return_address) {
    set_frame(at(k), caller, return_address);
  }
  // Points the k-th frame's link elsewhere and leaves its return address where it was.
  void bend(std::size_t k, const console::frame* caller) { write(console::link_slot(at(k)), caller); }
  // Whether this CPU finds a frame's record where the frame alone says; where only the unwind
  // tables know, it finds those of the live stack only.
  static bool can_be_laid_out() {
    alignas(16) static unsigned char bytes[kSpacing * 2] = {};
    return console::link_slot(reinterpret_cast<const console::frame*>(bytes + kSpacing)) != nullptr;
  }

 private:
  // Room for the farthest slot that a CPU keeps from its frame: 14 words up on s390x.
  static constexpr std::size_t kSpacing = 256;
  static constexpr std::size_t kMostFrames = 300;
  template <typename T>
  static void write(const void* slot, T value) {
    if (slot != nullptr) std::memcpy(const_cast<void*>(slot), &value, sizeof value);
  }

  alignas(16) unsigned char bytes_[kSpacing * (kMostFrames + 3)] = {};
};

// Records an error stop at the given offset into the image, walking from the chain's first frame.
void stop_at(std::uint16_t number, std::uint32_t offset, const frame_chain& chain) {
  console::state.error_number = number;
  console::state.error_address = frame_chain::address(offset);
  console::state.error_frame = chain.at(0);
}

std::string line_for(std::uint32_t offset) {
  char text[16];
  std::snprintf(text, sizeof text, "  0x%08X\r\n", offset);
  return text;
}

// The report's tests, each on a chain of frames laid out by hand.
class ErrorReport : public testing::Test {
 protected:
  void SetUp() override {
    if (!frame_chain::can_be_laid_out()) GTEST_SKIP() << "no frame can be laid out by hand on this CPU";
  }
};

TEST_F(ErrorReport, HasItsHeadingThePointAgainTheWalkAndAnEmptyLine) {
  test::console_fake fake;
  frame_chain chain(1);
  stop_at(106, 0x12AB, chain);
  console::write_report();
  EXPECT_EQ(fake.output.bytes, "Runtime error 106 at 0x000012AB\r\n  0x000012AB\r\n  0x00001000\r\n\r\n");
  // One hand-over per line.
  EXPECT_EQ(fake.output.calls.size(), 4U);
}

TEST_F(ErrorReport, WalksAtMostNineFramesWhenStandardOutputIsAConsoleAndAtMost257Otherwise) {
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

// A frame outside the stack, which a walk that kept to the stack never reads: it holds a record
// that would give a line of its own.
console::frame* const kFrameOffTheStack = [] {
  alignas(16) static unsigned char bytes[512] = {};
  auto* routine = reinterpret_cast<console::frame*>(bytes + 256);
  frame_chain::set_frame(routine, nullptr, frame_chain::address(0x2000));
  return routine;
}();

TEST_F(ErrorReport, WalkEndsAtTheStartUpsFrameOrALinkThatDoesNotClimbOrLeavesTheStack) {
  // A chain of six frames under a start-up's frame; one link is bent, or the walk starts elsewhere.
  enum class bend { none, link_to_itself, link_back_down, link_above_the_top, link_far_beyond, start_off_the_stack, start_above };
  struct walk_case {
    const char* name;
    bend change;
    std::size_t bent_frame;
    // The frames whose lines the walk gives, innermost first.
    std::vector<std::uint32_t> walked;
  };
  const walk_case cases[] = {
      {"ends at the start-up's frame", bend::none, 0, {0, 1, 2, 3, 4, 5}},
      {"a link to its own frame", bend::link_to_itself, 2, {0, 1, 2}},
      {"a link back down the stack", bend::link_back_down, 2, {0, 1, 2}},
      {"a link to the innermost frame", bend::link_back_down, 5, {0, 1, 2, 3, 4, 5}},
      {"a link past the start-up's frame", bend::link_above_the_top, 2, {0, 1, 2}},
      {"a link far beyond the stack", bend::link_far_beyond, 1, {0, 1}},
      {"a first frame outside the stack", bend::start_off_the_stack, 0, {}},
      {"a first frame above the start-up's", bend::start_above, 0, {}},
  };
  for (const walk_case& c : cases) {
    SCOPED_TRACE(c.name);
    test::console_fake fake;
    frame_chain chain(6);
    stop_at(0, 0x20, chain);
    // The start-up's frame lies at 6; above it the buffer holds more frames that must stay unread.
    for (std::size_t k = 6; k < 9; ++k) chain.set(k, chain.at(k + 1), frame_chain::address(0x3000 + static_cast<std::uint32_t>(k)));
    std::vector<std::uint32_t> walked = c.walked;
    switch (c.change) {
      case bend::none: break;
      case bend::link_to_itself: chain.bend(c.bent_frame, chain.at(c.bent_frame)); break;
      case bend::link_back_down: chain.bend(c.bent_frame, chain.at(c.bent_frame == 5 ? 0 : 1)); break;
      case bend::link_above_the_top: chain.bend(c.bent_frame, chain.at(7)); break;
      case bend::link_far_beyond: chain.bend(c.bent_frame, reinterpret_cast<const console::frame*>(~std::uintptr_t{0xFFFF})); break;
      case bend::start_off_the_stack: console::state.error_frame = kFrameOffTheStack; break;
      case bend::start_above: console::state.error_frame = chain.at(7); break;
    }
    // A CPU that keeps the return address in the caller's frame has none to read for a frame
    // whose link cannot be followed.
    const bool bent_link = c.change != bend::none && c.change != bend::start_off_the_stack && c.change != bend::start_above;
    if (bent_link && console::return_address_slot(chain.at(c.bent_frame), nullptr) == nullptr) walked.pop_back();
    console::write_report();
    std::string expected = "Runtime error 0 at 0x00000020\r\n" + line_for(0x20);
    for (const std::uint32_t k : walked) expected += line_for(0x1000 + k);
    EXPECT_EQ(fake.output.bytes, expected + "\r\n");
  }
}

TEST_F(ErrorReport, ZeroReturnAddressGivesNoLineButCountsAsAFrame) {
  test::console_fake fake;
  fake.output.character_device = true;
  frame_chain chain(20);
  chain.set(1, chain.at(2), 0);
  stop_at(0, 0x20, chain);
  console::write_report();
  std::string expected = "Runtime error 0 at 0x00000020\r\n" + line_for(0x20) + line_for(0x1000);
  for (std::uint32_t k = 2; k < 9; ++k) expected += line_for(0x1000 + k);
  EXPECT_EQ(fake.output.bytes, expected + "\r\n");
}

TEST_F(ErrorReport, IsCutShortByAFailedLineAndNotWrittenWhileAnErrorIsPending) {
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
    console::state.pending_io_error = 5;
    stop_at(201, 0x30, chain);
    console::write_report();
    EXPECT_TRUE(fake.output.calls.empty());
  }
}

}  // namespace
