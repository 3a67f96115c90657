// SPDX-FileCopyrightText: 2026 The cerchi authors
// SPDX-License-Identifier: MIT

#include "dialogue/read_number.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <ios>
#include <istream>
#include <iterator>
#include <limits>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <streambuf>
#include <string>

#include "tests/bits.h"

namespace {

constexpr double kMax = std::numeric_limits<double>::max();
constexpr double kUntouched = 42.0;  // what `value` holds before the read
constexpr auto kGood = std::ios_base::goodbit;
constexpr auto kEof = std::ios_base::eofbit;
constexpr auto kFail = std::ios_base::failbit;

struct Read {
  double value;
  std::ios_base::iostate state;
  std::string rest;  // what the read left in the input
};

Read read_from(const std::string& input) {
  std::istringstream in(input);
  double value = kUntouched;
  read_number(in, value);
  const std::ios_base::iostate state = in.rdstate();
  in.clear();
  return {value, state, {std::istreambuf_iterator<char>(in), {}}};
}

// `label` names the case in a failure's message.
void expect_read(const std::string& input, const Read& expected,
                 const std::string& label = "") {
  const Read got = read_from(input);
  EXPECT_EQ(bits(got.value), bits(expected.value))
      << label << ": value " << got.value << ", expected " << expected.value;
  EXPECT_EQ(got.state, expected.state) << label;
  EXPECT_EQ(got.rest, expected.rest) << label;
}

struct Case {
  const char* name;
  const char* input;
  Read expected;
};
void PrintTo(const Case& row, std::ostream* os) { *os << row.name; }

class ReadNumber : public ::testing::TestWithParam<Case> {};

TEST_P(ReadNumber, TakesTheLongestNumberAndLeavesTheRest) {
  expect_read(GetParam().input, GetParam().expected);
}

const Case kCases[] = {
    // Numbers, and where each one stops.
    {"Integer", "12 3", {12, kGood, " 3"}},
    {"BlanksFirst", " \t\n\v\f\r-0.5x", {-0.5, kGood, "x"}},
    {"PlusAndPointFirst", "+.25", {0.25, kEof, ""}},
    {"PointLast", "3.\n", {3, kGood, "\n"}},
    {"Exponent", "2.5e3 ", {2500, kGood, " "}},
    {"SignStartsTheNext", "5-3", {5, kGood, "-3"}},
    {"ExponentUpperAndSigned", "1E-2,", {0.01, kGood, ","}},
    {"LeadingZeros", "000120.0500", {120.05, kEof, ""}},
    {"NegativeZero", "-0", {-0.0, kEof, ""}},
    {"DecimalComma", "3,5", {3, kGood, ",5"}},
    {"ThenLetters", "7abc", {7, kGood, "abc"}},
    {"SecondPoint", "1.2.3", {1.2, kGood, ".3"}},
    {"PointAfterExponent", "1e5.5", {1e5, kGood, ".5"}},
    {"SecondExponent", "1e2e3", {100, kGood, "e3"}},
    {"Hexadecimal", "0x10", {0, kGood, "x10"}},
    // Failures: what was taken stays taken.
    {"Letters", "abc", {0, kFail, "abc"}},
    {"InfinityWord", "inf", {0, kFail, "inf"}},
    {"NanWord", "nan", {0, kFail, "nan"}},
    {"ExponentFirst", "e5", {0, kFail, "e5"}},
    {"LoneSign", "- 1", {0, kFail, " 1"}},
    {"TwoSigns", "++1", {0, kFail, "+1"}},
    {"LoneSignAtEnd", "-", {0, kFail | kEof, ""}},
    {"LonePoint", ".e1", {0, kFail, "e1"}},
    {"ExponentWithoutDigits", "1ex", {0, kFail, "x"}},
    {"ExponentSignWithoutDigits", "1e+x", {0, kFail, "x"}},
    {"ExponentSignAtEnd", "1e+", {0, kFail | kEof, ""}},
    {"ExponentAtEnd", "1e", {0, kFail | kEof, ""}},
    // No number at all before the end: `value` keeps what it had.
    {"EmptyInput", "", {kUntouched, kFail | kEof, ""}},
    {"BlanksOnly", " \n\t ", {kUntouched, kFail | kEof, ""}},
    // The ends of the double range.
    {"TooLarge", "1e400", {kMax, kFail | kEof, ""}},
    {"TooLargeNegative", "-1e400 ", {-kMax, kFail, " "}},
    {"JustAboveTheLargest", "1.7976931348623159e308", {kMax, kFail | kEof, ""}},
    {"TheLargest", "1.7976931348623157e308", {kMax, kEof, ""}},
    // Past 2^1024, where no rounding reaches a double, and below 10^309.
    {"TwoTo1024",
     "1797693134862315907729305190789024733617976978942306572734300811577326"
     "7580550096313270847732240753602112011387987139335765878976881441662249"
     "2847430639474124377767893424865485276302219601246094119453082952085005"
     "7688381506823424628814739131105408272371633505106845862982399472459384"
     "79716304835356329624224137216",
     {kMax, kFail | kEof, ""}},
    {"Between2To1024And1e309", "2e308", {kMax, kFail | kEof, ""}},
    {"Between2To1024And1e309Negative", "-9.99e308 ", {-kMax, kFail, " "}},
    {"HugeExponent", "1e999999999999999999999999", {kMax, kFail | kEof, ""}},
    {"TooSmall", "1e-400", {0, kEof, ""}},
    {"TooSmallNegative", "-1e-400", {-0.0, kEof, ""}},
    {"HugeNegativeExponent", "1e-999999999999999999999999", {0, kEof, ""}},
    {"ZeroWithHugeExponent", "0e999999999999999999999999", {0, kEof, ""}},
    {"Subnormal", "4.9e-324", {4.9e-324, kEof, ""}},
    {"AboveHalfTheSmallest", "2.4703282292062328e-324", {4.9e-324, kEof, ""}},
    {"BelowHalfTheSmallest", "9e-325", {0, kEof, ""}},
    // Short numbers whose dropped bits are exactly half an ulp, with more
    // beyond them: no tie, so they round up.
    {"JustAboveAHalfThreeDecimals", "145.354", {145.354, kEof, ""}},
    {"JustAboveAHalfTwoDecimals", "360564.84", {360564.84, kEof, ""}},
    {"JustAboveAHalfLong",
     "93208412942719848.06",
     {93208412942719848.06, kEof, ""}},
    {"TwentySevenCharacters",
     "-1.2345678901234567890e+100",
     {-1.2345678901234567890e+100, kEof, ""}},
};
std::string row_name(const ::testing::TestParamInfo<Case>& row) {
  return row.param.name;
}
INSTANTIATE_TEST_SUITE_P(Inputs, ReadNumber, ::testing::ValuesIn(kCases),
                         row_name);

// The pieces of a long input, end to end.
std::string joined(std::initializer_list<std::string> pieces) {
  std::string out;
  for (const std::string& piece : pieces) {
    out += piece;
  }
  return out;
}

// 1 + 2^-53, exactly halfway between 1 and the next double.
const std::string kHalfAboveOne =
    "1.00000000000000011102230246251565404236316680908203125";
// 2^53 + 1, exactly halfway between 2^53 and 2^53 + 2.
const std::string kHalfAboveTwoTo53 = "9007199254740993";

// Numbers far longer than the digits the reader keeps: the digit that
// decides the rounding, or the exponent that places the point, lies far out.
TEST(ReadNumber, RoundsNumbersOfAnyLengthCorrectly) {
  const double above_one = 1.0 + std::numeric_limits<double>::epsilon();
  for (const std::size_t n : {10'000U, 1'000'000U}) {
    const std::string zeros(n, '0');
    const std::string nines(n, '9');
    const std::string length = std::to_string(n);
    struct Long {
      const char* name;
      std::string input;
      Read expected;
    };
    const Long cases[] = {
        {"exactly halfway: to even", kHalfAboveOne + zeros, {1.0, kEof, ""}},
        {"just above halfway",
         joined({kHalfAboveOne, zeros, "1 "}),
         {above_one, kGood, " "}},
        {"just below halfway",
         joined(
             {kHalfAboveOne.substr(0, kHalfAboveOne.size() - 1), "4", nines}),
         {1.0, kEof, ""}},
        {"integer halfway: to even",
         joined({kHalfAboveTwoTo53, zeros, "e-", length}),
         {9007199254740992.0, kEof, ""}},
        {"integer just above halfway",
         joined({kHalfAboveTwoTo53, ".", zeros, "1"}),
         {9007199254740994.0, kEof, ""}},
        {"leading zeros, then the exponent",
         joined({"0.", zeros, "15e", std::to_string(n + 1)}),
         {1.5, kEof, ""}},
        {"a long fraction",
         joined({"0.", std::string(n, '7'), "x"}),
         {7.0 / 9.0, kGood, "x"}},
        {"a long integer", std::string(n, '7'), {kMax, kFail | kEof, ""}},
        {"a long exponent", joined({"1e-", zeros, "1"}), {1e-1, kEof, ""}},
    };
    for (const Long& tc : cases) {
      expect_read(tc.input, tc.expected,
                  joined({tc.name, ", ", length, " digits"}));
    }
  }
}

// The stream's own rules: nothing on a stream already failed or at its end,
// blanks taken only under skipws, and the exception mask.
TEST(ReadNumber, KeepsTheStreamsRules) {
  std::istringstream at_end("5");
  at_end.setstate(kEof);
  double value = kUntouched;
  read_number(at_end, value);
  EXPECT_EQ(value, kUntouched);
  EXPECT_EQ(at_end.rdstate(), kEof | kFail);

  std::istringstream no_skip(" 5");
  no_skip >> std::noskipws;
  read_number(no_skip, value);
  EXPECT_EQ(value, 0.0);
  EXPECT_EQ(no_skip.rdstate(), kFail);

  std::istringstream throws("abc");
  throws.exceptions(kFail);
  EXPECT_THROW(read_number(throws, value), std::ios_base::failure);
}

// A buffer that fails while it is read sets badbit; its exception goes on
// only if the stream asks for badbit.
TEST(ReadNumber, ABufferThatThrowsSetsBadbit) {
  class Broken : public std::streambuf {
   protected:
    int_type underflow() override { throw std::runtime_error("broken"); }
  };
  Broken buffer;
  double value = kUntouched;

  std::istream quiet(&buffer);
  read_number(quiet, value);
  EXPECT_TRUE(quiet.bad());

  std::istream loud(&buffer);
  loud.exceptions(std::ios_base::badbit);
  EXPECT_THROW(read_number(loud, value), std::runtime_error);
  EXPECT_TRUE(loud.bad());
}

}  // namespace
