// tarnwick-trace: the scenario parser's errors, and the tool end to end.
#include "tools/trace/scenario.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

#include <unistd.h>

#include <gtest/gtest.h>

#include "tick/headless_panel.h"
#include "tick/tick.h"

namespace tarnwick::trace {
namespace {

TEST(Scenario, ParsesEventsTicksAndComments) {
  std::istringstream in(
      "# a step test\n\nticks 100\n  5 slider 2 600\n5 auto\r\n9 drag 1 30\n10 release 1\n"
      "12 gain 35\n12 integral 500\n13 derivative 0\n20 manual\n");
  Scenario scenario;
  ParseError error;
  ASSERT_TRUE(ParseScenario(in, scenario, error)) << error.message;
  ASSERT_EQ(scenario.ticks, 100);
  ASSERT_EQ(scenario.events.size(), 8u);
  EXPECT_EQ(scenario.events[0].kind, EventKind::Slider);
  EXPECT_EQ(scenario.events[0].index, 2);
  EXPECT_EQ(scenario.events[0].position, 600);
  EXPECT_EQ(scenario.events[1].kind, EventKind::Auto);
  EXPECT_EQ(scenario.events[5].kind, EventKind::Integral);
  EXPECT_EQ(scenario.events[5].position, 500);
}

TEST(Scenario, BadLines) {
  const struct {
    const char* text;
    int line;
    const char* message;
  } cases[] = {
      {"5 open\n", 1, "unknown event \"open\""},
      {"5 slider 2\n", 1, "\"slider\" takes 2 arguments, got 1"},
      {"5 auto now\n", 1, "\"auto\" takes 0 arguments, got 1"},
      {"5 gain\n", 1, "\"gain\" takes 1 argument, got 0"},
      {"5 gain 2.5\n", 1, "position \"2.5\" is not an integer"},
      {"five auto\n", 1, "tick \"five\" is not an integer"},
      {"0 auto\n", 1, "tick 0 is out of range"},
      {"5 slider 3 10\n", 1, "slider index 3 is out of range 0..2"},
      {"5 slider 1 1001\n", 1, "position 1001 is out of range 0..1000"},
      {"5 integral 501\n", 1, "position 501 is out of range 0..500"},
      {"5 derivative -1\n", 1, "position -1 is out of range 0..100"},
      {"5 gain 99999999999999999999\n", 1, "position 99999999999999999999 is out of range"},
      {"# ok\n7 auto\n6 manual\n", 3, "tick 6 comes before tick 7"},
      {"ticks\n", 1, "\"ticks\" takes one argument"},
      {"ticks -3\n", 1, "tick count -3 is out of range"},
      {"ticks 5\nticks 6\n", 2, "the tick count is given twice"},
      {"5 release 0\n", 1, "release of slider 0, which is not being dragged"},
      {"5 drag 0 10\n6 slider 0 20\n", 2, "slider 0 is being dragged"},
      {"5\n", 1, "event missing after tick 5"},
  };
  for (const auto& c : cases) {
    std::istringstream in(c.text);
    Scenario scenario;
    ParseError error;
    EXPECT_FALSE(ParseScenario(in, scenario, error)) << c.text;
    EXPECT_EQ(error.line, c.line) << c.text;
    EXPECT_NE(error.message.find(c.message), std::string::npos)
        << c.text << " gave: " << error.message;
  }
}

// Runs the built tool through the shell; returns the exit status.
struct ToolRun {
  int status = -1;
  std::string out, err;
};

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

ToolRun RunTool(const std::string& arguments, const std::string& scenario) {
  // Named after this process: other builds' suites may run at the same time
  // and share the temporary directory.
  const std::string base = ::testing::TempDir() + "/tarnwick_trace_" + std::to_string(getpid());
  const std::string input = base + "_in.txt", out = base + "_out.csv", err = base + "_err.txt";
  std::ofstream(input) << scenario;
  const std::string command = std::string("'") + TARNWICK_TRACE_BINARY + "' " + arguments +
                              " < '" + input + "' > '" + out + "' 2> '" + err + "'";
  ToolRun run;
  const int raw = std::system(command.c_str());
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.out = ReadAll(out);
  run.err = ReadAll(err);
  for (const std::string& file : {input, out, err}) std::remove(file.c_str());
  return run;
}

TEST(TraceTool, BadInputGivesOneLineAndStatusTwo) {
  const struct {
    const char* arguments;
    const char* scenario;
    const char* message;
  } cases[] = {
      {"", "3 open\n", "<stdin>:1: unknown event \"open\""},
      {"", "5 auto\n", "no tick count"},
      {"--ticks x", "", "--ticks: \"x\" is not an integer"},
      {"--frobnicate", "", "unknown option --frobnicate"},
      {"/nonexistent/scenario.txt", "", "cannot open"},
  };
  for (const auto& c : cases) {
    const ToolRun run = RunTool(c.arguments, c.scenario);
    EXPECT_EQ(run.status, 2) << c.arguments << c.scenario;
    EXPECT_TRUE(run.out.empty()) << c.arguments << c.scenario;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(run.err.rfind("tarnwick-trace: ", 0), 0u) << run.err;
  }
}

std::vector<std::string> SplitCsv(const std::string& line) {
  std::vector<std::string> fields;
  std::stringstream stream(line);
  std::string field;
  while (std::getline(stream, field, ',')) fields.push_back(field);
  return fields;
}

TEST(TraceTool, RowsReadBackBitForBit) {
  // The option wins over the file's tick count.
  const ToolRun run = RunTool("--ticks 60 -", "ticks 5\n3 slider 0 700\n10 auto\n20 drag 2 800\n"
                                              "30 release 2\n40 manual\n41 slider 1 250\n");
  ASSERT_EQ(run.status, 0) << run.err;
  std::istringstream lines(run.out);
  std::string line;
  std::getline(lines, line);
  EXPECT_EQ(line.substr(0, 29), "tick,MeasuredValue,PumpPressu");

  // The same run in process.
  auto state = std::make_unique<SimulationState>();
  SimulationState& s = *state;
  HeadlessPanel panel(s);
  HeadlessCanvas trend(461, 205), pump(197, 125), valve(141, 125);
  const Pictures pictures{trend, pump, valve};
  InitialiseSimulation(s, panel, pictures);
  int rows = 0;
  for (int tick = 1; tick <= 60; ++tick) {
    if (tick == 3) panel.ChangeSlider(0, 700);
    if (tick == 10) panel.ClickAutoButton();
    if (tick == 20) panel.DragSlider(2, 800);
    if (tick == 30) panel.ReleaseSlider(2);
    if (tick == 40) panel.ClickManualButton();
    if (tick == 41) panel.ChangeSlider(1, 250);
    const TickResult result = RunTick(s, panel, pictures);
    ASSERT_TRUE(std::getline(lines, line));
    const std::vector<std::string> f = SplitCsv(line);
    ASSERT_EQ(f.size(), 26u);
    ++rows;
    auto f32 = [&](int i) { return std::strtof(f[i].c_str(), nullptr); };
    auto f64 = [&](int i) { return std::strtod(f[i].c_str(), nullptr); };
    EXPECT_EQ(std::stoi(f[0]), tick);
    EXPECT_EQ(f32(1), s.MeasuredValue);
    EXPECT_EQ(f64(2), s.PumpPressure);
    EXPECT_EQ(f64(3), s.SupplyFlow);
    EXPECT_EQ(f32(5), s.TankLevel);
    EXPECT_EQ(f32(6), result.TankBarLevel);
    EXPECT_EQ(f64(8), result.OutletFlow);
    EXPECT_EQ(f32(11), s.SetPoint);
    EXPECT_EQ(f32(14), s.IntegralTerm);
    EXPECT_EQ(f32(16), s.ControllerOutput);
    EXPECT_EQ(f32(19), s.ValveDemand);
    EXPECT_EQ(f32(21), s.ValvePosition);
    EXPECT_EQ(std::stoi(f[22]), s.AutoMode ? 1 : 0);
    EXPECT_EQ(std::stoi(f[23]), panel.SliderPosition(0));
    EXPECT_EQ(std::stoi(f[25]), panel.SliderPosition(2));
  }
  EXPECT_FALSE(std::getline(lines, line));
  EXPECT_EQ(rows, 60);
}

}  // namespace
}  // namespace tarnwick::trace
