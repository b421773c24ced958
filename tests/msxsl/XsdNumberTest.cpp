/*
 * Runs ParseXsdNumber over three groups of texts: those with a known value, zeros whose sign
 * matters, and those that must give NaN. The sign has a test of its own because 0.0 == -0.0, so
 * the equality check of the first table cannot see it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "xmlsvc/msxsl/XsdNumber.h"

namespace {

using namespace xmlsvc::msxsl;

constexpr double kInf = std::numeric_limits<double>::infinity();

struct NumberCase {
  const char* input;
  double expected;
};

TEST(MsxslXsdNumber, ReadsXPathAndSchemaForms) {
  // Besides plain forms, the table holds the edges of the range: 1e400 overflows to infinity,
  // 1e-400 underflows to zero, and 1e-310 stays a nonzero subnormal.
  const NumberCase cases[] = {
      {"0", 0.0},
      {"42", 42.0},
      {"-7", -7.0},
      {"+5", 5.0},
      {"3.25", 3.25},
      {".5", 0.5},
      {"7.", 7.0},
      {"-.5", -0.5},
      {"1e3", 1000.0},
      {"1E3", 1000.0},
      {"-2.5E-2", -0.025},
      {"2.5e+2", 250.0},
      {"000123", 123.0},
      {" 12 ", 12.0},
      {"\t\r\n 1e1 \n", 10.0},
      {"INF", kInf},
      {"+INF", kInf},
      {"-INF", -kInf},
      {" -INF ", -kInf},
      {"1e400", kInf},
      {"-1e400", -kInf},
      {"1e-400", 0.0},
      {"0.000000000000000000001e-400", 0.0},
      {"123456789012345678901234567890e-10", 12345678901234567890.0},
      {"1e-310", 1e-310},
  };
  for (const NumberCase& c : cases) {
    EXPECT_EQ(ParseXsdNumber(c.input), c.expected) << '"' << c.input << '"';
  }
}

TEST(MsxslXsdNumber, ZeroKeepsItsSign) {
  EXPECT_TRUE(std::signbit(ParseXsdNumber("-0")));
  EXPECT_TRUE(std::signbit(ParseXsdNumber("-1e-400")));
  EXPECT_FALSE(std::signbit(ParseXsdNumber("1e-400")));
}

TEST(MsxslXsdNumber, AnythingElseIsNaN) {
  const char* const cases[] = {
      "",    " ",   "NaN",   " NaN ", "nan", "inf", "Infinity", "-NaN",  "+-1", "--1",
      "1e",  "1e+", "e3",    ".",     "-",   "+",   ".e1",      "1.2.3", "1,5", "0x10",
      "1 2", "- 1", "1e3.5", "1f",    "١٢",  "\v1", "INF1",     "1INF",  "e",   "1_000",
  };
  for (const char* input : cases) {
    // NaN is unequal even to itself, so EXPECT_EQ cannot test for it.
    EXPECT_TRUE(std::isnan(ParseXsdNumber(input))) << '"' << input << '"';
  }
}

}  // namespace
