// The tool's command line: the arguments parsed once into a command (a
// plain run, --simc, --identify, --margins, --load-test, --relay, --compare,
// --sweep, --check, --help,
// --version) with
// its values checked, and the errors a command ends with, each of a kind
// that sets the exit status in one place.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "lab/identify.h"
#include "lab/scenario.h"
#include "lab/simc.h"
#include "lab/sweep.h"

namespace tarnwick::trace {

// What went wrong, which sets the exit status.
enum class Failure {
  Usage,   // bad usage: status 2, the line points at --help
  Input,   // a bad scenario or a command it cannot serve: status 2
  Output,  // an output could not be written, or memory ran out: status 1
};

// An error: one line on standard error, nothing on standard output.
struct Error {
  Failure kind;
  std::string message;
};

// Nothing on success, else the error the command ends with.
using Outcome = std::optional<Error>;

Error UsageError(std::string message);
Error InputError(std::string message);
Error OutputError(std::string message);

// Writes the error's line to standard error and returns its exit status:
// the one place where an error becomes a status.
int ExitStatus(const Error& error);

// Standard output flushed; an error if anything written to it was lost.
Outcome FinishOutput();

// A file a command writes its picture to ("-": standard output). A plain
// run opens it before the run, so that a path that cannot be written fails
// at once; the lab's commands open it when the picture is drawn.
class OutputFile {
 public:
  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile();

  Outcome Open(const std::string& path);
  // Writes all of `text`, flushes and closes the file.
  Outcome Write(const std::string& text);

 private:
  std::string path_;
  std::FILE* file_ = nullptr;
};

// The installed files a name that is not a file is looked up among.
enum class Library { Lessons, Exercises };

// Reads a scenario: a file, standard input (no path or "-"), or one of the
// lessons (or the exercises) by name. On success `name` is the file read
// and `ticks` the scenario's tick count unless `ticksGiven`.
Outcome ReadScenario(const std::optional<std::string>& path, bool ticksGiven, Scenario& scenario,
                     std::int64_t& ticks, std::string& name, Library library = Library::Lessons);

// The commands, each with the values the command line gives it. Values
// checked against the scenario (a tick within the run) stay text until it
// has been read.
struct HelpCommand {};
struct VersionCommand {};

// A plain run: the CSV, or --summary, and --svg and --plot.
struct RunCommand {
  std::optional<std::string> path;  // none: standard input
  std::optional<std::int64_t> ticks;
  double band = 0.5;
  bool summary = false;
  bool summaryCsv = false;
  std::optional<std::string> svg;  // "-": standard output
  std::optional<std::string> at;   // --at, a tick of the run
  std::optional<std::string> plot;       // the whole run's pens, "-": standard output
  std::optional<std::string> from, to;   // the ticks the plot spans (default all)
};

struct SimcCommand {
  ProcessModel model;
};

struct IdentifyCommand {
  OperatingPoint point;
  std::optional<std::string> path;  // the scenario that sets the outlet
  std::optional<std::string> svg;   // the record with the fits over it
};

// --margins: the loop analysed where a scenario's run leaves it.
struct MarginsCommand {
  std::optional<std::string> path;  // none: standard input
  std::optional<std::int64_t> ticks;
  std::optional<std::string> at;    // --at, the tick analysed (default the last)
  std::optional<std::string> svg;   // the Bode and Nyquist plots with sine tests
  bool csv = false;
  // --outlets: the operating-point table, one row per outlet opening
  // (slider positions); empty: the one point where the run leaves the loop.
  std::vector<std::int16_t> outlets;
};

// --load-test STEP: the outlet opened by STEP points where the run leaves it.
struct LoadTestCommand {
  std::optional<std::string> path;
  std::optional<std::int64_t> ticks;
  int stepTenths = 0;  // tenths of a percentage point
  double band = 0.5;
  bool csv = false;
};

// --relay [--amplitude A]: the relay test where the run leaves the loop.
struct RelayCommand {
  std::optional<std::string> path;
  std::optional<std::int64_t> ticks;
  int amplitudeTenths = 50;  // 5 %
  bool csv = false;
};

struct CompareCommand {
  std::vector<std::string> paths;
  bool summaryCsv = false;
  std::optional<std::int64_t> ticks;
  double band = 0.5;
  std::optional<std::string> svg;
  std::optional<std::string> from, to;  // ticks of the longest run
};

struct SweepCommand {
  SweepPlan plan;  // axes, block, band and any --ticks
  bool ticksGiven = false;
  std::optional<std::string> blockText;  // --block as given, for the errors
  SweepMeasure measure = SweepMeasure::Iae;
  std::optional<std::string> svg;
  std::optional<std::string> path;
};

// --check EXERCISE RUN...: each run replayed and checked against the exercise.
struct CheckCommand {
  std::string exercise;           // a file or a built-in exercise's name
  std::vector<std::string> runs;  // "-": standard input, once
  bool csv = false;
};

using Command = std::variant<HelpCommand, VersionCommand, RunCommand, SimcCommand,
                             IdentifyCommand, MarginsCommand, LoadTestCommand, RelayCommand,
                             CompareCommand, SweepCommand, CheckCommand>;

// Parses the arguments into `command`: every option that does not go with
// the others, a missing or repeated value and a value out of range is a
// usage error.
Outcome ParseCommandLine(int argc, char** argv, Command& command);

}  // namespace tarnwick::trace
