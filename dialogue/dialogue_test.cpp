// SPDX-FileCopyrightText: 2026 The cerchi authors
// SPDX-License-Identifier: MIT

#include "dialogue/dialogue.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <istream>
#include <limits>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>
#include <utility>
#include <vector>

#include "tests/transcript.h"

namespace {

using transcript::kRadius;
using transcript::kSeparator;
using transcript::kX;
using transcript::kY;

// Whatever the input, the output is the same seven texts; what changes is
// which values are read. A value never read is 0.
TEST(EnterCircles, WritesEveryTextAndReadsWhatItCan) {
  constexpr double kMax = std::numeric_limits<double>::max();
  struct Case {
    const char* name;
    const char* input;
    std::array<double, 6> values;  // x, y, radius of each circle
  };
  const Case cases[] = {
      {"one per line", "1\n2\n3\n4\n5\n6\n", {1, 2, 3, 4, 5, 6}},
      {"all on one line",
       "1.5 -2 3e2 -4.25 0 7\n",
       {1.5, -2, 300, -4.25, 0, 7}},
      {"number forms",
       "+1\t-.5 .25 1E3\r\n-2e-2 +0.\n",
       {1, -0.5, 0.25, 1000, -0.02, 0}},
      {"blank lines between",
       "\n  \n8\n\n\t\n9\n \n10 11\n\n12\n13\n",
       {8, 9, 10, 11, 12, 13}},
      {"empty input", "", {0, 0, 0, 0, 0, 0}},
      {"letters first", "abc\n1\n2\n3\n4\n5\n6\n", {0, 0, 0, 0, 0, 0}},
      {"lone sign", "- 1\n2\n3\n4\n5\n6\n", {0, 0, 0, 0, 0, 0}},
      {"decimal comma", "3,5\n1\n2\n3\n4\n5\n", {3, 0, 0, 0, 0, 0}},
      {"number then letters", "7abc\n1\n2\n3\n4\n5\n", {7, 0, 0, 0, 0, 0}},
      {"fails in the second circle", "1 2 3 4 x 6\n", {1, 2, 3, 4, 0, 0}},
      {"last number without line end", "1\n2\n3", {1, 2, 3, 0, 0, 0}},
      {"more than six", "1 2 3 4 5 6 7 8\n", {1, 2, 3, 4, 5, 6}},
      // Beyond the double range the read fails, keeping the largest double
      // of that sign; an underflow reads as 0 and the dialogue goes on.
      {"too large", "1e400 1 2 3 4 5\n", {kMax, 0, 0, 0, 0, 0}},
      {"too large, negative", "1 -1e400 2 3 4 5\n", {1, -kMax, 0, 0, 0, 0}},
      {"too small", "1e-400 -1e-400 2 3 4 5\n", {0, 0, 2, 3, 4, 5}},
      {"subnormal", "4.9e-324 1 2 3 4 5\n", {4.9e-324, 1, 2, 3, 4, 5}},
      // Words and hexadecimal are no numbers here: "0x10" reads as 0, then
      // the x fails.
      {"inf and nan", "inf nan 1 2 3 4\n", {0, 0, 0, 0, 0, 0}},
      {"hexadecimal", "0x10 1 2 3 4 5\n", {0, 0, 0, 0, 0, 0}},
      {"27 characters each",
       "-1.2345678901234567890e+100 +0.000000000000000000000125 "
       "123456789012345678901234567 1 2 3\n",
       {-1.2345678901234567890e+100, 1.25e-22, 123456789012345678901234567.0, 1,
        2, 3}},
  };
  for (const Case& tc : cases) {
    std::istringstream in(tc.input);
    std::ostringstream out;
    const auto circles = enter_circles(in, out);
    EXPECT_EQ(out.str(), transcript::whole()) << tc.name;
    const std::array<double, 6> read = {circles[0].x,      circles[0].y,
                                        circles[0].radius, circles[1].x,
                                        circles[1].y,      circles[1].radius};
    EXPECT_EQ(read, tc.values) << tc.name;
  }
}

// A console in one log: what the screen shows at each flush, ended by '|',
// and "[wait]" each time the program waits for the user's next line.
class RecordedConsole {
 public:
  explicit RecordedConsole(std::vector<std::string> lines)
      : keyboard_(std::move(lines), log_), screen_(log_) {
    in_.tie(&out_);
  }
  std::istream& in() { return in_; }
  std::ostream& out() { return out_; }
  const std::string& log() const { return log_; }

 private:
  class Keyboard : public std::streambuf {
   public:
    Keyboard(std::vector<std::string> lines, std::string& log)
        : lines_(std::move(lines)), log_(log) {}

   protected:
    int_type underflow() override {
      log_ += "[wait]";
      if (next_ == lines_.size()) {
        return traits_type::eof();
      }
      std::string& line = lines_[next_++];
      setg(line.data(), line.data(), line.data() + line.size());
      return traits_type::to_int_type(line.front());
    }

   private:
    std::vector<std::string> lines_;  // none empty
    std::size_t next_ = 0;
    std::string& log_;
  };

  class Screen : public std::streambuf {
   public:
    explicit Screen(std::string& log) : log_(log) {}

   protected:
    int_type overflow(int_type c) override {
      if (!traits_type::eq_int_type(c, traits_type::eof())) {
        pending_ += traits_type::to_char_type(c);
      }
      return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
      pending_.append(s, static_cast<std::size_t>(n));
      return n;
    }
    int sync() override {
      log_ += pending_ + "|";
      pending_.clear();
      return 0;
    }

   private:
    std::string pending_;
    std::string& log_;
  };

  std::string log_;
  Keyboard keyboard_;
  Screen screen_;
  std::istream in_{&keyboard_};
  std::ostream out_{&screen_};
};

// Each prompt is on the screen before its read waits; a blank line brings no
// prompt again; once a read has failed or the input has ended, nothing waits
// and the rest shows at the separator's flush and at exit.
TEST(EnterCircles, FlushesEachPromptBeforeWaiting) {
  const std::string w = "[wait]";
  const std::string s = kSeparator + "\n";
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    std::string log;
  };
  const Case cases[] = {
      {"one per line",
       {"1\n", "2\n", "3\n", "4\n", "5\n", "6\n"},
       kX + "|" + w + kY + "|" + w + kRadius + "|" + w + s + "|" + kX + "|" +
           w + kY + "|" + w + kRadius + "|" + w + "|"},
      {"all on one line",
       {"1 2 3 4 5 6\n"},
       kX + "|" + w + kY + "|" + kRadius + "|" + s + "|" + kX + "|" + kY + "|" +
           kRadius + "|" + "|"},
      {"blank lines",
       {"\n", "   \n", "1\n", "\t\n", "2 3 4 5 6\n"},
       kX + "|" + w + w + w + kY + "|" + w + w + kRadius + "|" + s + "|" + kX +
           "|" + kY + "|" + kRadius + "|" + "|"},
      {"empty input",
       {},
       kX + "|" + w + kY + kRadius + s + "|" + kX + kY + kRadius + "|"},
      {"letters first",
       {"abc\n", "1\n", "2\n"},
       kX + "|" + w + kY + kRadius + s + "|" + kX + kY + kRadius + "|"},
      {"decimal comma",
       {"3,5\n", "1\n"},
       kX + "|" + w + kY + "|" + kRadius + s + "|" + kX + kY + kRadius + "|"},
      {"input ends after a number",
       {"1\n", "2"},
       kX + "|" + w + kY + "|" + w + w + kRadius + s + "|" + kX + kY + kRadius +
           "|"},
  };
  for (const Case& tc : cases) {
    RecordedConsole console(tc.lines);
    enter_circles(console.in(), console.out());
    console.out().flush();  // as at process exit
    EXPECT_EQ(console.log(), tc.log) << tc.name;
  }
}

}  // namespace
