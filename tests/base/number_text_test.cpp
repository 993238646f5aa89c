#include "base/number_text.h"

#include <clocale>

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

TEST(NumberText, IgnoresTheLocale) {
  const char* previous = std::setlocale(LC_NUMERIC, nullptr);
  const std::string saved = previous ? previous : "C";
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "fr_FR.UTF-8")) {
    GTEST_SKIP() << "no locale with a decimal comma installed";
  }
  EXPECT_EQ(NumberText(2.5f), "2.5");
  EXPECT_EQ(NumberText(64.5), "64.5");
  std::setlocale(LC_NUMERIC, saved.c_str());
}

}  // namespace
}  // namespace tarnwick
