// The runner on the command line: --help and the manual page name the same
// options and events; the tuning lab's usage errors (one line, status 2,
// nothing on standard output), the settings line of --simc and --identify,
// and the outputs of --compare and --sweep with their files.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <numbers>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "lab/loop_tests.h"
#include "lab/scenario.h"
#include "tests/trace/tool_run.h"

namespace {

using tarnwick::test::ReadAll;
using tarnwick::test::ToolRun;

std::string TempPath(const std::string& name) {
  return ::testing::TempDir() + "/tarnwick_lab_" + std::to_string(getpid()) + "_" + name;
}

ToolRun RunTool(const std::string& arguments) {
  return tarnwick::test::RunCaptured("cd '" + std::string(TARNWICK_SOURCE_DIR) + "/lessons' && '" +
                                         TARNWICK_TRACE_BINARY + "' " + arguments + " < /dev/null",
                                     "lab");
}

// Every "--option" (and -h) that a text names, and the scenario events it
// lists ("TICK word" in the help, "_TICK_ *word*" in the manual page).
std::set<std::string> Matches(const std::string& text, const std::string& pattern) {
  std::set<std::string> found;
  const std::regex re(pattern);
  for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator();
       ++it) {
    found.insert((*it)[1]);
  }
  return found;
}

TEST(TraceCommandLine, HelpAndManualPageNameTheSameOptionsAndEvents) {
  const ToolRun help = RunTool("--help");
  ASSERT_EQ(help.status, 0);
  const std::string page = ReadAll(std::string(TARNWICK_SOURCE_DIR) + "/docs/man/tarnwick-trace.1.scd");
  ASSERT_FALSE(page.empty());
  const std::string option = R"((?:^|[^\w-])(--[a-z]+(?:-[a-z]+)*|-h)\b)";
  const std::set<std::string> helpOptions = Matches(help.out, option);
  EXPECT_EQ(helpOptions, Matches(page, option));
  EXPECT_EQ(helpOptions.count("--summary") + helpOptions.count("--simc") +
                helpOptions.count("-h"),
            3u);
  const std::set<std::string> helpEvents = Matches(help.out, R"(TICK ([a-z]+))");
  EXPECT_EQ(helpEvents, Matches(page, R"(_TICK_ \*([a-z]+)\*)"));
  EXPECT_EQ(helpEvents.size(), 9u);  // slider drag release gain integral derivative auto manual say
  // Each option the help names is one the tool knows: an unknown one is a
  // usage error that says so.
  for (const std::string& name : helpOptions) {
    const ToolRun run = RunTool(name + " /nonexistent/scenario");
    EXPECT_EQ(run.err.find("unknown option"), std::string::npos) << name << ": " << run.err;
  }
}

TEST(TuningLab, UsageErrors) {
  const struct {
    const char* arguments;
    const char* message;  // the start of the line after "tarnwick-trace: "
  } cases[] = {
      {"--simc 'k=1 theta=2'", "--simc: tau is missing"},
      {"--simc 'k=1 tau=2 theta=1' --at 50", "--at needs --identify"},
      {"--simc 'k=1 tau=2 theta=1' --identify", "--simc and --identify exclude each other"},
      {"--identify --at 120", "--at: \"120\" is not a number from 10 to 90"},
      {"--identify --at 93", "--at: \"93\" is not a number from 10 to 90 (a level in %: the "
                             "step test needs room"},
      {"--identify --at 5", "--at: \"5\" is not a number from 10 to 90"},
      {"--identify --step 0", "--step: the step must not be 0"},
      {"--simc 'k=1 tau=2 theta=1' 3-derivative.txt", "a scenario does not go with --simc"},
      {"--simc 'k=1 tau=2 theta=1' --svg x.svg", "--svg does not go with --simc"},
      {"--identify --svg -", "--svg - and the report would both write to standard output"},
      {"--step 5", "--step needs --identify"},
      {"--compare 3-derivative.txt", "--compare needs two scenarios or more"},
      {"--compare 3-derivative.txt 4-simc.txt --from 5", "--from needs --svg"},
      {"--compare 3-derivative.txt 4-simc.txt --svg x.svg --from 900 --to 900",
       "--to: tick 900 is out of range 901..2400"},
      {"--compare 3-derivative.txt 4-simc.txt --svg x.svg --from 2400",
       "--from: tick 2400 leaves nothing to draw"},
      {"--compare 1-proportional.txt 1-proportional.txt 1-proportional.txt 1-proportional.txt "
       "1-proportional.txt 1-proportional.txt 1-proportional.txt 1-proportional.txt "
       "1-proportional.txt 1-proportional.txt 1-proportional.txt --svg x.svg",
       "--svg draws at most 10 runs"},
      {"--compare 3-derivative.txt 4-simc.txt --block 2", "--block needs --sweep"},
      {"--compare 3-derivative.txt 4-simc.txt --svg -", "--svg - and the comparison would both"},
      {"--compare - - ", "standard input can be read once only"},
      {"--sweep gain=1:2:1 --sweep gain=3:4:1 3-derivative.txt", "--sweep: gain is swept twice"},
      {"--sweep gain=1:2:1 --svg x.svg 3-derivative.txt", "--svg needs two --sweep"},
      {"--sweep gain=1:2:1 --by iae 3-derivative.txt", "--by needs --svg"},
      {"--sweep gain=1:2:1 --sweep integral=1:2:1 --svg x.svg --by speed 3-derivative.txt",
       "--by: \"speed\" is not iae, settling or overshoot"},
      {"--sweep gain=1:2:1 --summary 3-derivative.txt", "--summary does not go with --sweep"},
      {"--sweep gain=1:2:1 --compare 3-derivative.txt", "--compare and --sweep exclude each other"},
      {"--sweep gain=1:20:1 3-derivative.txt", "--sweep: gain: 1.0 to 20.0 leaves"},
      {"--block 1 3-derivative.txt", "--block needs --sweep"},
      {"--from 1 3-derivative.txt", "--from needs --compare or --plot"},
      {"--plot - --summary 3-derivative.txt", "--plot - and --summary would both write"},
      {"--plot x.svg --svg x.svg 3-derivative.txt", "--plot and --svg name the same file"},
      {"--plot x.svg --margins 3-derivative.txt", "--plot goes with a plain run only"},
      {"--plot x.svg --relay 3-derivative.txt", "--plot goes with a plain run only"},
      {"--plot x.svg --from 2400 3-derivative.txt", "--from: tick 2400 leaves nothing to plot"},
      {"--plot x.svg --from 100 --to 100 3-derivative.txt", "--to: tick 100 is out of range"},
      {"--compare 3-derivative.txt 4-simc.txt --plot x.svg", "--plot does not go with --compare"},
      // Each mode with the options that do not go with it, and what each
      // option needs.
      {"--compare --compare 3-derivative.txt 4-simc.txt", "--compare is given twice"},
      {"--sweep gain=1:2:1 --sweep integral=1:2:1 --sweep derivative=0:1:1",
       "--sweep is given more than twice"},
      {"--compare 3-derivative.txt 4-simc.txt --at 5", "--at does not go with --compare"},
      {"--sweep gain=1:2:1 --simc 'k=1 tau=2 theta=1'", "--simc does not go with --sweep"},
      {"--compare 3-derivative.txt 4-simc.txt --identify",
       "--identify does not go with --compare or --sweep"},
      {"--compare 3-derivative.txt 4-simc.txt --by iae", "--by needs --sweep"},
      {"--compare 3-derivative.txt 4-simc.txt --to 5", "--to needs --svg"},
      {"--sweep gain=1:2:1 --to 5 3-derivative.txt", "--to needs --compare"},
      {"--sweep gain=1:2:1 3-derivative.txt 4-simc.txt", "only one base scenario may be given"},
      {"--sweep gain=1:2:1 --sweep integral=1:2:1 --svg - 3-derivative.txt",
       "--svg - and the sweep's CSV would both"},
      {"--sweep gain=1:2:1 --sweep integral=4:5:1 --block 1 --svg x.svg --by overshoot "
       "3-derivative.txt",
       "--by overshoot: block 1 (AUTO) is not a set-point step"},
      {"--simc 'k=1 tau=2 theta=1' --ticks 5", "--ticks does not go with --simc"},
      {"--identify --band 1", "--band does not go with --identify"},
      {"--identify --summary", "--summary does not go with --identify"},
      {"--tauc 5", "--tauc needs --identify"},
      {"--by iae 3-derivative.txt", "--by needs --sweep"},
      {"3-derivative.txt 4-simc.txt", "only one scenario may be given"},
      {"--margins 3-derivative.txt 4-simc.txt", "only one scenario may be given"},
      {"--margins=xml 3-derivative.txt", "--margins=xml: the form is text or csv"},
      {"--margins --margins 3-derivative.txt", "--margins is given twice"},
      {"--margins --summary 3-derivative.txt", "--summary does not go with --margins"},
      {"--margins --identify", "--identify does not go with --margins"},
      {"--margins --simc 'k=1 tau=2 theta=1'", "--simc does not go with --margins"},
      {"--margins --band 1 3-derivative.txt", "--band does not go with --margins"},
      {"--margins --step 5 3-derivative.txt", "--step does not go with --margins"},
      {"--margins --compare 3-derivative.txt 4-simc.txt",
       "--margins does not go with --compare or --sweep"},
      {"--margins --at 2401 3-derivative.txt", "--at: tick 2401 is out of range 1..2400"},
      {"--margins --block 2 3-derivative.txt", "--block needs --sweep"},
      {"--margins --svg - 3-derivative.txt",
       "--svg - and the figures would both write to standard output"},
      {"--margins --svg '' 3-derivative.txt", "--svg: the file name is empty"},
      {"--load-test", "--load-test needs a step (percentage points)"},
      {"--load-test 0 3-derivative.txt", "--load-test: the step must not be 0"},
      {"--load-test 2.55 3-derivative.txt", "--load-test: \"2.55\" is not on the sliders' 0.1 % steps"},
      {"--load-test 5 --relay 3-derivative.txt", "--margins, --load-test and --relay exclude each other"},
      {"--load-test 5 --svg x.svg 3-derivative.txt", "--svg does not go with --load-test"},
      {"--load-test 80 3-derivative.txt",
       "--load-test: the outlet valve is at 30.0 %: a step of +80.0 points takes it to 110.0 %, "
       "beyond 0..100 %"},
      {"--relay --identify", "--identify does not go with --relay"},
      {"--relay --amplitude 0 3-derivative.txt", "--amplitude: \"0\" is not a number from 0.1 to 50"},
      {"--relay --amplitude 20 3-derivative.txt",
       "--relay: the output is at 16.4 %: +/-20.0 % takes it beyond 0..100 %"},
      {"--amplitude 2 3-derivative.txt", "--amplitude needs --relay"},
      {"--outlets 10 3-derivative.txt", "--outlets needs --margins"},
      {"--margins --outlets 10,x 3-derivative.txt", "--outlets: \"x\" is not a number from 0 to 100"},
      {"--margins --outlets 10 --at 5 3-derivative.txt", "--at does not go with --outlets"},
      // Where several are wrong, the mode's own conflicts come first.
      {"--compare --sweep gain=1:2:1 --at 5 --identify", "--compare and --sweep exclude each other"},
      {"--compare 3-derivative.txt 4-simc.txt --block 1 --from 5 --svg - --ticks x",
       "--block needs --sweep"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    const ToolRun run = RunTool(c.arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.rfind(std::string("tarnwick-trace: ") + c.message, 0), 0u) << run.err;
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
  }
}

TEST(TuningLab, SettingsLine) {
  // Worked by hand with h = tauc + theta, tauc = theta: a lag has Kc = tau /
  // (k h), tauI = min(tau, 4 h), tauD = tau2; an integrator Kc = 1 / (k h),
  // tauI = 4 h; here gain = Kc (1 + tauD / tauI), integral = tauI / Kc,
  // derivative = Kc tauD.
  const struct {
    const char* model;
    const char* line;
    const char* document;  // where the example is shown, if anywhere
  } models[] = {
      // Kc = 100 / (2 x 10) = 5, tauI = min(100, 40) = 40, integral 40 / 5 = 8.
      {"k=2 tau=100 theta=5", "settings: gain 5.0, integral 8.0 s, derivative 0.0 s", nullptr},
      // --identify's fit: Kc = 661.7 / (134.6 x 3.906) = 1.2586, tauI = 15.624,
      // integral 12.41.
      {"k=134.6 tau=661.7 theta=1.953", "settings: gain 1.3, integral 12.4 s, derivative 0.0 s",
       "README.md"},
      // h = 4, Kc = 1 / (0.2 x 4) = 1.25 (a half: to the even 1.2), tauI = 16,
      // integral 16 / 1.25 = 12.8.
      {"integrating k=0.2 theta=2", "settings: gain 1.2, integral 12.8 s, derivative 0.0 s",
       "docs/man/tarnwick-trace.1.scd"},
      // Kc = 5, tauI = 40, tauD = 10: gain 5 x 1.25 = 6.25 (to the even 6.2),
      // integral 8, derivative 50, beyond the slider's 10.
      {"k=2 tau=100 theta=5 tau2=10", "settings: gain 6.2, integral 8.0 s, derivative 10.0 s",
       nullptr},
      // The word measured, as older notes have it, is taken and changes nothing.
      {"measured k=2 tau=100 theta=5", "settings: gain 5.0, integral 8.0 s, derivative 0.0 s",
       nullptr},
  };
  for (const auto& m : models) {
    SCOPED_TRACE(m.model);
    const ToolRun simc = RunTool(std::string("--simc '") + m.model + "'");
    EXPECT_EQ(simc.status, 0) << simc.err;
    EXPECT_NE(simc.out.find(std::string("\n") + m.line + "\n"), std::string::npos) << simc.out;
    if (m.document) {
      const std::string text = ReadAll(std::string(TARNWICK_SOURCE_DIR) + "/" + m.document);
      EXPECT_NE(text.find(std::string("--simc \"") + m.model + "\""), std::string::npos);
    }
  }
  // With --svg, the picture beside the report: the record and the three
  // fits (the picture's own content is tested with the lab).
  const std::string picture = TempPath("identify.svg");
  const ToolRun identify = RunTool("--identify --at 40 --step 4 --svg '" + picture + "'");
  EXPECT_EQ(identify.status, 0) << identify.err;
  const std::string drawn = ReadAll(picture);
  EXPECT_NE(drawn.find("<svg id=\"step-plot\""), std::string::npos);
  EXPECT_NE(drawn.find(">two lags with dead time: K "), std::string::npos);
  EXPECT_NE(identify.out.find("\ntwo lags with dead time:        K "), std::string::npos)
      << identify.out;
  EXPECT_NE(identify.out.find("\nsettings: gain "), std::string::npos) << identify.out;
  EXPECT_NE(identify.out.find("output stepped to"), std::string::npos) << identify.out;
  const ToolRun slow = RunTool("--identify --tauc 10");
  EXPECT_NE(slow.out.find("\nSIMC, tauc 10 s: "), std::string::npos) << slow.out;
  const ToolRun unreachable = RunTool("--identify --at 90 --step 9");
  EXPECT_EQ(unreachable.status, 2);
  EXPECT_NE(unreachable.err.find("the level reaches the top within"), std::string::npos)
      << unreachable.err;
  // The runner names its option for another step; the lab's message (the
  // page's too) names none.
  EXPECT_NE(unreachable.err.find("(--step)"), std::string::npos) << unreachable.err;
  // A fit that ends on its search limit is flagged: at 85 % with a step up
  // the level reaches the record's limit in seconds, a straight ramp.
  const ToolRun ramp = RunTool("--identify --at 85 --step 5");
  EXPECT_EQ(ramp.status, 0) << ramp.err;
  EXPECT_NE(ramp.out.find("tau 1E+06 s, theta"), std::string::npos) << ramp.out;
  EXPECT_NE(ramp.out.find("\n  (tau at the search's limit"), std::string::npos) << ramp.out;
  // A dead time on its lower limit reads as such, not as the 1E-12 s the
  // search comes to: a step of 1 % bends from the start, and the best line
  // through it would start before the step.
  const ToolRun small = RunTool("--identify --step 1");
  EXPECT_EQ(small.status, 0) << small.err;
  EXPECT_NE(small.out.find("%/s per %, theta 0 s (at its lower limit); residual"),
            std::string::npos)
      << small.out;
  // With a scenario: the outlet valve as the scenario leaves it (lesson 1
  // opens it to 60 %).
  const ToolRun based = RunTool("--identify 1-proportional.txt");
  EXPECT_EQ(based.status, 0) << based.err;
  EXPECT_EQ(based.out.rfind("outlet valve as 1-proportional.txt leaves it: 60.0 %\n"
                            "step test: outlet valve 60.0 %, level held at 50.00 %", 0),
            0u)
      << based.out;
}

// --plot beside the CSV: the CSV is the plain run's, byte for byte, and the
// picture spans the ticks asked for.
TEST(TraceCommandLine, PlotBesideTheCsv) {
  const std::string svg = TempPath("plot.svg");
  const ToolRun plain = RunTool("1-proportional.txt");
  const ToolRun plotted = RunTool("--plot '" + svg + "' --from 201 --to 800 1-proportional.txt");
  ASSERT_EQ(plotted.status, 0) << plotted.err;
  EXPECT_EQ(plotted.out, plain.out);
  const std::string picture = ReadAll(svg);
  EXPECT_NE(picture.find(">1-proportional.txt, 50.25 s to 200.00 s (ticks 201 to 800)</text>"),
            std::string::npos)
      << picture.substr(0, 1500);
  std::remove(svg.c_str());
}

TEST(TuningLab, CompareAndSweepWriteTheirFiles) {
  const std::string svg = TempPath("compare.svg");
  const ToolRun compare =
      RunTool("--compare --summary=csv 3-derivative.txt 4-simc.txt --svg '" + svg + "'");
  EXPECT_EQ(compare.status, 0) << compare.err;
  // One row per scenario and block after the header: 6 blocks and 3.
  EXPECT_EQ(std::count(compare.out.begin(), compare.out.end(), '\n'), 1 + 6 + 3) << compare.out;
  EXPECT_EQ(compare.out.find("\"3-derivative.txt\",0,"), compare.out.find('\n') + 1);
  const std::string picture = ReadAll(svg);
  EXPECT_NE(picture.find(">4-simc.txt</text>"), std::string::npos);
  std::remove(svg.c_str());

  // A file name with a terminal escape in it comes back with the byte shown.
  const std::string odd = TempPath("a\x1b[31m.txt");
  std::ofstream(odd) << ReadAll(std::string(TARNWICK_SOURCE_DIR) + "/lessons/4-simc.txt");
  const ToolRun escaped = RunTool("--compare 3-derivative.txt '" + odd + "'");
  EXPECT_EQ(escaped.status, 0) << escaped.err;
  EXPECT_NE(escaped.out.find("_a\\x1B[3"), std::string::npos) << escaped.out;  // cut to fit
  EXPECT_EQ(escaped.out.find('\x1b'), std::string::npos);
  std::remove(odd.c_str());

  const std::string map = TempPath("sweep.svg");
  const ToolRun sweep = RunTool("--sweep gain=5:6:1 --sweep integral=4:5:1 --block 2 --svg '" +
                                map + "' --by settling 3-derivative.txt");
  EXPECT_EQ(sweep.status, 0) << sweep.err;
  EXPECT_NE(sweep.err.find("note: every run follows the scenario to block 2 and takes the "
                           "swept settings at its start, tick 961 (240.00 s)\n"),
            std::string::npos)
      << sweep.err;
  std::istringstream rows(sweep.out);
  std::string row;
  std::string firstCells;
  int count = 0;
  while (std::getline(rows, row)) {
    if (count > 0) firstCells += row.substr(0, row.find(",2,") + 2) + ";";
    ++count;
  }
  EXPECT_EQ(firstCells, "5.0,4.0,2;5.0,5.0,2;6.0,4.0,2;6.0,5.0,2;");
  const std::string heat = ReadAll(map);
  EXPECT_NE(heat.find(">settling time (band +/-0.5 % of level), s<"), std::string::npos);
  // The title says which step the colours measure; the best run's settings
  // come with their units.
  EXPECT_NE(heat.find(">Sweep of 3-derivative.txt, block 2 at 240.00 s: set point 50.0 % -&gt; "
                      "60.0 %</text>"),
            std::string::npos)
      << heat;
  const std::size_t best = heat.find(">best: gain ");
  ASSERT_NE(best, std::string::npos);
  const std::string legend = heat.substr(best, heat.find("</text>", best) - best);
  EXPECT_TRUE(legend.find(", integral ") != std::string::npos && legend.ends_with(" s")) << legend;
  std::remove(map.c_str());
  // A picture that cannot be written: status 1, one line, and no figures
  // (the picture goes out first).
  for (const char* arguments :
       {"--compare 3-derivative.txt 4-simc.txt --svg /dev/full",
        "--sweep gain=5:6:1 --sweep integral=4:5:1 --svg /dev/full 3-derivative.txt"}) {
    SCOPED_TRACE(arguments);
    const ToolRun full = RunTool(arguments);
    EXPECT_EQ(full.status, 1);
    EXPECT_EQ(full.out, "");
    EXPECT_NE(full.err.find("tarnwick-trace: /dev/full: writing failed"), std::string::npos)
        << full.err;
  }
  // From block 0 on, the scenario's own gain at the start gives way to the
  // sweep's.
  const ToolRun fromStart = RunTool("--sweep gain=5:6:1 --block 0 3-derivative.txt");
  EXPECT_EQ(fromStart.status, 0) << fromStart.err;
  EXPECT_EQ(fromStart.err,
            "tarnwick-trace: note: every run follows the scenario to block 0 and takes the swept "
            "settings at its start, tick 1 (0.00 s); 1 event of the scenario that sets them "
            "from then on is dropped (line 12)\n");
  const ToolRun beyond = RunTool("--sweep gain=5:6:1 --block 9 3-derivative.txt");
  EXPECT_EQ(beyond.status, 2);
  EXPECT_EQ(beyond.err, "tarnwick-trace: --block 9: the scenario has 6 blocks, 0 to 5\n")
      << beyond.err;
}

// The cells of --margins=csv's row by the header's names.
std::map<std::string, std::string> CsvRow(const std::string& out) {
  std::istringstream lines(out);
  std::string header, row;
  std::getline(lines, header);
  std::getline(lines, row);
  std::map<std::string, std::string> cells;
  std::istringstream names(header), values(row);
  std::string name, value;
  while (std::getline(names, name, ',')) {
    std::getline(values, value, ',');
    cells[name] = value;
  }
  return cells;
}

// A figure as the reports write it: four significant digits.
std::string FourDigits(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4G", value);
  return text;
}

// The number after `label` in a text, or NaN.
double After(const std::string& text, const std::string& label) {
  const std::size_t at = text.find(label);
  return at == std::string::npos ? std::nan("") : std::strtod(text.c_str() + at + label.size(), nullptr);
}

// --margins: the figures as text, each with its unit, and as CSV, which say
// the same; an open loop's infinite margins, the MANUAL note, an unstable
// loop and the scenarios it refuses. The figures themselves are checked
// against a second computation (LoopAnalysisByNumpy) and the model's own
// ring (LoopMargins.ModelRingsAtTheGainMarginWithItsPeriod).
TEST(LoopMarginsCommand, TextAndCsvSayTheSameWithTheirUnits) {
  const ToolRun text = RunTool("--margins 3-derivative.txt");
  ASSERT_EQ(text.status, 0) << text.err;
  const ToolRun csv = RunTool("--margins=csv 3-derivative.txt");
  ASSERT_EQ(csv.status, 0) << csv.err;
  EXPECT_EQ(std::count(csv.out.begin(), csv.out.end(), '\n'), 2) << csv.out;
  std::map<std::string, std::string> row = CsvRow(csv.out);
  for (const char* column : {"gain_margin", "gain_margin_rad_s", "oscillation_period_s",
                             "phase_margin_deg", "phase_margin_rad_s", "max_sensitivity",
                             "max_sensitivity_rad_s"}) {
    ASSERT_TRUE(row.count(column)) << column;
    ASSERT_FALSE(row[column].empty()) << column;
  }
  EXPECT_EQ(text.out.rfind("loop analysis after tick 2400 (600.00 s) of 3-derivative.txt\n", 0), 0u)
      << text.out;
  EXPECT_EQ(row["tick"], "2400");
  EXPECT_EQ(row["stable"], "1");
  EXPECT_EQ(row["loop_open"], "0");
  // Each figure of the text with its unit, four digits of the CSV's.
  const double gm = std::stod(row["gain_margin"]), gmw = std::stod(row["gain_margin_rad_s"]);
  EXPECT_NEAR(After(text.out, "gain margin: "), gm, 5e-4 * gm) << text.out;
  EXPECT_NEAR(After(text.out, " dB) at "), gmw, 5e-4 * gmw) << text.out;
  EXPECT_NE(text.out.find(" dB) at "), std::string::npos);
  // dB and the period from their definitions: 20 log10 of the factor, 2 pi
  // over the frequency; the oscillation's gain the controller's times it.
  EXPECT_NEAR(std::stod(row["gain_margin_db"]), 20 * std::log10(gm), 1e-9);
  EXPECT_NEAR(std::stod(row["oscillation_period_s"]), 2 * std::numbers::pi / gmw, 1e-9);
  EXPECT_NEAR(std::stod(row["oscillation_gain"]), 6 * gm, 1e-9);
  EXPECT_NEAR(After(text.out, "oscillates, with a period of "), 2 * std::numbers::pi / gmw, 5e-3) << text.out;
  EXPECT_NE(text.out.find(" s, with the controller "), std::string::npos) << text.out;
  const double pm = std::stod(row["phase_margin_deg"]), pmw = std::stod(row["phase_margin_rad_s"]);
  EXPECT_NEAR(After(text.out, "phase margin: "), pm, 0.05) << text.out;
  EXPECT_NEAR(After(text.out, " deg at "), pmw, 5e-4 * pmw) << text.out;
  const double delay = pm * std::numbers::pi / 180 / pmw;  // the phase margin as dead time
  EXPECT_NEAR(std::stod(row["delay_margin_s"]), delay, 1e-9);
  EXPECT_NEAR(After(text.out, " rad/s, as much lag as "), delay, 5e-4 * delay) << text.out;
  const double ms = std::stod(row["max_sensitivity"]);
  EXPECT_NEAR(After(text.out, "maximum sensitivity Ms: "), ms, 5e-4 * ms) << text.out;
  EXPECT_NE(text.out.find("\nstable: the slowest closed-loop pole lies at |z| "), std::string::npos);
  for (const char* unit : {"rad/s\n", " deg at ", " s, with the controller", " dB) at "}) {
    EXPECT_NE(text.out.find(unit), std::string::npos) << unit;
  }

  // --at: an earlier tick, before DERIVATIVE (its CSV says derivative 0).
  row = CsvRow(RunTool("--margins=csv --at 1680 3-derivative.txt").out);
  EXPECT_EQ(row["tick"], "1680");
  EXPECT_EQ(row["derivative_time_s"], "0");

  // --svg: the Bode and Nyquist plots, the margins in the legend as the
  // text gives them, the sine tests drawn; a picture that cannot be written
  // fails before any figure is printed.
  const std::string svg = TempPath("margins.svg");
  const ToolRun pictured = RunTool("--margins --svg '" + svg + "' 3-derivative.txt");
  EXPECT_EQ(pictured.status, 0) << pictured.err;
  EXPECT_EQ(pictured.out, text.out);
  const std::string picture = ReadAll(svg);
  for (const std::string& piece :
       {std::string("<svg id=\"bode-gain\""), std::string("<svg id=\"bode-phase\""),
        std::string("<svg id=\"nyquist\""), std::string(">L measured: set-point sines on the model<"),
        ">gain margin " + FourDigits(gm) + " (",
        std::string(">12 sine tests, the set point swung by 0.1 to 0.5 %:<")}) {
    EXPECT_NE(picture.find(piece), std::string::npos) << piece;
  }
  std::remove(svg.c_str());
  const ToolRun full = RunTool("--margins --svg /dev/full 3-derivative.txt");
  EXPECT_EQ(full.status, 1);
  EXPECT_EQ(full.out, "");
  EXPECT_NE(full.err.find("tarnwick-trace: /dev/full: writing failed"), std::string::npos) << full.err;

  // MANUAL, analysed as if AUTO, and said.
  const ToolRun manual = RunTool("--margins --at 200 3-derivative.txt");
  EXPECT_EQ(manual.status, 0) << manual.err;
  EXPECT_NE(manual.out.find(", MANUAL\nnote: the controller is in MANUAL; the loop is analysed as "
                            "if it were in AUTO\n"),
            std::string::npos)
      << manual.out;
  EXPECT_EQ(CsvRow(RunTool("--margins=csv --at 200 3-derivative.txt").out)["auto"], "0");
}

TEST(LoopMarginsCommand, OpenUnstableAndRefused) {
  const struct {
    const char* name;
    const char* scenario;
    int status;
    const char* out;  // in the text, or (status 2) the error's start after the file's name
    std::map<std::string, std::string> cells;  // of the CSV
  } cases[] = {
      // Outlet 7 %: the shut valve's leakage fills the tank, the controller
      // shuts the valve, and the output no longer reaches the level.
      {"open", "ticks 4800\n1 slider 0 70\n1 gain 60\n1 integral 50\n1 auto\n", 0,
       "note: the control valve is shut within its leakage (its flow coefficient held at 0.1): a "
       "small change of the output does not move it\nthe loop is open: nothing feeds a small "
       "change of the level back to it here; gain margin inf, phase margin inf, Ms 1\n",
       {{"loop_open", "1"}, {"gain_margin", "inf"}, {"gain_margin_db", "inf"},
        {"gain_margin_rad_s", ""}, {"oscillation_period_s", ""}, {"phase_margin_deg", "inf"},
        {"phase_margin_rad_s", ""}, {"delay_margin_s", "inf"}, {"max_sensitivity", "1"},
        {"max_sensitivity_rad_s", ""}}},
      // Settled at gain 6, then gain 10 for the last tick.
      {"unstable", "ticks 4800\n1 slider 0 300\n1 gain 60\n1 integral 50\n1 auto\n4800 gain 100\n",
       0, "; the gain margin is below 1 (negative in dB) and the phase margin is negative\n",
       {{"stable", "0"}, {"loop_open", "0"}, {"gain", "10"}}},
      {"no tick", "ticks 0\n", 2, ": the run has no tick: there is no operating point to analyse", {}},
      {"a bad line", "ticks 10\n1 slider 7 300\n", 2, ":2: ", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = TempPath(std::string("margins_") + c.name + ".txt");
    std::ofstream(path) << c.scenario;
    const ToolRun text = RunTool("--margins '" + path + "'");
    EXPECT_EQ(text.status, c.status) << text.err;
    if (c.status == 0) {
      EXPECT_NE(text.out.find(c.out), std::string::npos) << text.out;
      EXPECT_EQ(text.err, "");
      const ToolRun csv = RunTool("--margins=csv '" + path + "'");
      std::map<std::string, std::string> row = CsvRow(csv.out);
      for (const auto& [column, value] : c.cells) EXPECT_EQ(row[column], value) << column;
    } else {
      EXPECT_EQ(text.out, "");
      EXPECT_EQ(text.err.rfind("tarnwick-trace: " + path + c.out, 0), 0u) << text.err;
      EXPECT_EQ(text.err.find('\n'), text.err.size() - 1) << text.err;
    }
    std::remove(path.c_str());
  }
  const ToolRun unstable = RunTool("--margins=csv '" + TempPath("none.txt") + "'");
  EXPECT_EQ(unstable.status, 2);
  EXPECT_NE(unstable.err.find(": cannot open: "), std::string::npos) << unstable.err;
  // The unstable loop's figures: a factor below 1, a negative phase margin.
  const std::string path = TempPath("margins_unstable_csv.txt");
  std::ofstream(path) << cases[1].scenario;
  const std::map<std::string, std::string> row = CsvRow(RunTool("--margins=csv '" + path + "'").out);
  EXPECT_LT(std::stod(row.at("gain_margin")), 1);
  EXPECT_LT(std::stod(row.at("gain_margin_db")), 0);
  EXPECT_LT(std::stod(row.at("phase_margin_deg")), 0);
  std::remove(path.c_str());
}

// An output that cannot be written (standard output on a full disk) ends
// every command alike: status 1 and the one line that says so, after what
// the command had to say on standard error before.
TEST(TraceCommandLine, FullOutputGivesStatus1AndOneLine) {
  const std::string failed = "tarnwick-trace: writing the output failed: No space left on device\n";
  for (const char* arguments :
       {"--help", "--version", "3-derivative.txt", "--summary 3-derivative.txt",
        "--simc 'k=1 tau=10 theta=1'", "--margins 3-derivative.txt",
        "--compare 3-derivative.txt 4-simc.txt",
        "--sweep gain=5:6:1 --block 2 3-derivative.txt"}) {
    SCOPED_TRACE(arguments);
    const ToolRun run = tarnwick::test::RunCaptured(
        "cd '" + std::string(TARNWICK_SOURCE_DIR) + "/lessons' && { '" + TARNWICK_TRACE_BINARY +
            "' " + arguments + " < /dev/null > /dev/full; }",
        "full");
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.ends_with(failed)) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'),
              std::string(arguments).starts_with("--sweep") ? 2 : 1)
        << run.err;
  }
}

}  // namespace

namespace {

tarnwick::Scenario LessonScenario(const char* name) {
  std::ifstream in(std::string(TARNWICK_SOURCE_DIR) + "/lessons/" + name);
  tarnwick::Scenario scenario;
  EXPECT_EQ(tarnwick::ParseScenario(in, scenario).message, "") << name;
  return scenario;
}

}  // namespace

// The runner prints what the lab's functions give (the page calls the same),
// and the load test's CSV row is, after its first three cells, the last row
// of --summary=csv of the scenario it ran: the lesson with the outlet's
// event appended, as a file, replayed by the tool for as many ticks.
TEST(LoopTestsCommands, PrintWhatTheLabGivesAndTheLoadTestIsTheReplaysSummary) {
  using namespace tarnwick;
  const Scenario lesson = LessonScenario("3-derivative.txt");
  LoadTestResult load;
  ASSERT_EQ(LoadTest(lesson, *lesson.ticks, -100, 0.5, load), "");
  RelayTestResult relay;
  ASSERT_EQ(RelayTest(lesson, *lesson.ticks, 30, relay), "");
  const std::vector<OperatingPointRow> rows = OperatingPoints(lesson, *lesson.ticks, {100, 550});
  const struct {
    const char* arguments;
    std::string expected;
  } cases[] = {
      {"--load-test -10 3-derivative.txt", LoadTestText(load, "3-derivative.txt")},
      {"--load-test=csv -10 3-derivative.txt", LoadTestCsv(load)},
      {"--relay --amplitude 3 3-derivative.txt", RelayTestText(relay, "3-derivative.txt")},
      {"--relay=csv --amplitude=3 3-derivative.txt", RelayTestCsv(relay)},
      {"--margins --outlets 10,55 3-derivative.txt", OperatingPointsText(rows, "3-derivative.txt")},
      {"--margins=csv --outlets 10,55 3-derivative.txt", OperatingPointsCsv(rows)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    const ToolRun run = RunTool(c.arguments);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, c.expected);
  }

  const std::string path = TempPath("load_replay.txt");
  std::ofstream(path) << ScenarioText(load.scenario, load.ticks);
  const ToolRun summary = RunTool("--summary=csv '" + path + "'");
  ASSERT_EQ(summary.status, 0) << summary.err;
  std::string last = summary.out.substr(0, summary.out.size() - 1);
  last = last.substr(last.rfind('\n') + 1);
  const std::string csv = RunTool("--load-test=csv -10 3-derivative.txt").out;
  std::string row = csv.substr(csv.find('\n') + 1);
  for (int cell = 0; cell < 3; ++cell) row = row.substr(row.find(',') + 1);
  EXPECT_EQ(row, last + "\n");
  EXPECT_NE(last.find("outlet valve 30.0 % -> 20.0 %"), std::string::npos) << last;
  std::remove(path.c_str());
}
