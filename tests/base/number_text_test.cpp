#include "base/number_text.h"

#include <clocale>
#include <cstdio>

#include <gtest/gtest.h>

namespace tarnwick {
namespace {

TEST(NumberText, SinglePrecisionReadouts) {
  const struct {
    float value;
    const char* text;
  } cases[] = {
      {2.0f, "2"},           {0.1f, "0.1"},         {-2.5f, "-2.5"},
      {0.0f, "0"},           {-0.0f, "0"},           // the D term is -0 on most ticks
      {3e-8f, "3E-08"},      {12345678.0f, "1.234568E+07"},
      {1234567.0f, "1234567"}, {0.0001f, "0.0001"},  {0.00001f, "1E-05"},
      {64.21034f, "64.21034"}, {100.0f, "100"},     {49.9f, "49.9"},
      {10000.0f, "10000"},   {0.0025f, "0.0025"},   {-50.0f, "-50"},
  };
  for (const auto& c : cases) EXPECT_EQ(NumberText(c.value), c.text) << c.value;
}

TEST(NumberText, DoublePrecisionReadouts) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {0.1, "0.1"},
      {static_cast<double>(0.1f), "0.100000001490116"},
      {-0.0, "0"},
      {100.0, "100"},
      {64.2103424567891234, "64.2103424567891"},
      {1e15, "1E+15"},
      {123456789012345.0, "123456789012345"},
      {2.5e-7, "2.5E-07"},
  };
  for (const auto& c : cases) EXPECT_EQ(NumberText(c.value), c.text) << c.value;
}

// Under a locale that writes a decimal comma the readouts keep the point.
// scripts/setup.sh installs de_DE.UTF-8; without it this test fails rather
// than pass unseen.
TEST(NumberText, IgnoresTheLocale) {
  const char* previous = std::setlocale(LC_ALL, nullptr);
  const std::string saved = previous ? previous : "C";
  ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr)
      << "the de_DE.UTF-8 locale is missing: run scripts/setup.sh";
  ASSERT_STREQ(std::localeconv()->decimal_point, ",");  // the locale is in force
  char printed[16];
  std::snprintf(printed, sizeof printed, "%g", 2.5);
  EXPECT_STREQ(printed, "2,5");
  EXPECT_EQ(NumberText(2.5f), "2.5");
  EXPECT_EQ(NumberText(64.5), "64.5");
  EXPECT_EQ(NumberText(1234567.0f), "1234567");  // no thousands separator either
  std::setlocale(LC_ALL, saved.c_str());
}

}  // namespace
}  // namespace tarnwick
