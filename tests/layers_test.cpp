// The layers point one way. Every #include of the program's own sources is
// read and checked against a table of allowed pairs: a folder may use itself
// and the folders listed for it, nothing else. Qt may appear only in the
// window layer (ui/) and in the window benchmarks. A wrong include fails
// here, naming the file and the line.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace tarnwick {
namespace {

namespace fs = std::filesystem;

// Who may include what. A user is a folder; what it may use is a folder
// (ending in '/') or one header. More specific users come first: the first
// row whose user prefixes a file's path decides.
struct Allowed {
  std::string_view user;
  std::vector<std::string_view> uses;
  bool qt;  // may include Qt headers
};

const std::vector<Allowed>& LayerTable() {
  static const std::vector<Allowed> table = {
      {"base/", {"base/"}, false},
      {"sim/", {"base/", "sim/"}, false},
      {"trend/", {"base/", "trend/"}, false},
      {"charts/", {"base/", "charts/"}, false},
      {"tick/", {"base/", "sim/", "trend/", "charts/", "tick/"}, false},
      // The windows as data, shared by the Qt window and the browser page.
      {"rows/", {"base/", "rows/"}, false},
      // The toolkit knows widgets, twips, colours and the Canvas interface,
      // not the model, the trend or the charts.
      {"ui/toolkit/", {"ui/toolkit/", "base/colour.h", "base/canvas.h"}, true},
      // The Qt windows; the main window keeps a live run of the lab beside
      // its own controls (what the operator did, saved as a scenario).
      {"ui/", {"base/", "sim/", "trend/", "charts/", "tick/", "rows/", "lab/", "ui/"}, true},
      // The lab: what the runner, the page and the benchmarks share.
      {"lab/", {"base/", "sim/", "trend/", "charts/", "tick/", "rows/", "lab/"}, false},
      // The browser page's binding: the same core, rows and lab, no Qt.
      {"web/", {"base/", "sim/", "trend/", "charts/", "tick/", "rows/", "lab/", "web/"}, false},
      {"tools/trace/", {"base/", "sim/", "trend/", "charts/", "tick/", "lab/", "tools/trace/"}, false},
      // The window picture tool plays scenarios on the real window.
      {"tools/window_picture/",
       {"base/", "sim/", "trend/", "charts/", "tick/", "rows/", "ui/", "lab/", "tools/window_picture/"},
       true},
      // The benchmarks measure the lab's sweeps too.
      {"bench/", {"base/", "sim/", "trend/", "charts/", "tick/", "rows/", "ui/", "lab/"}, true},
  };
  return table;
}

const Allowed* RowFor(std::string_view path) {
  for (const Allowed& row : LayerTable()) {
    if (path.starts_with(row.user)) return &row;
  }
  return nullptr;
}

bool MayUse(const Allowed& row, std::string_view target) {
  return std::any_of(row.uses.begin(), row.uses.end(), [&](std::string_view use) {
    return use.ends_with('/') ? target.starts_with(use) : target == use;
  });
}

struct Include {
  int line;
  std::string target;  // "base/canvas.h", or the system header's name
  bool quoted;
};

std::vector<Include> ReadIncludes(const fs::path& file) {
  static const std::regex kInclude(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
  std::vector<Include> includes;
  std::ifstream in(file);
  std::string text;
  for (int line = 1; std::getline(in, text); ++line) {
    std::smatch m;
    if (std::regex_search(text, m, kInclude)) includes.push_back({line, m[2], m[1] == "\""});
  }
  return includes;
}

bool IsQtHeader(std::string_view name) {
  return name.starts_with("Q") || name.starts_with("qt") || name.starts_with("Qt");
}

// The faults of one source file, as "file:line: message" lines. A quoted
// include that is not a path from the root is taken relative to the file's
// own folder, as the compiler would find it.
std::vector<std::string> CheckFile(const fs::path& root, const std::string& path) {
  std::vector<std::string> faults;
  const Allowed* row = RowFor(path);
  if (row == nullptr) {
    faults.push_back(path + ": in no layer of the table");
    return faults;
  }
  const std::string folder = fs::path(path).parent_path().string() + "/";
  for (const Include& include : ReadIncludes(root / path)) {
    const std::string where = path + ":" + std::to_string(include.line) + ": ";
    if (!include.quoted) {
      if (!row->qt && IsQtHeader(include.target)) {
        faults.push_back(where + "Qt header <" + include.target + "> outside the window layer");
      }
      continue;
    }
    std::string target = include.target;
    if (!fs::exists(root / target) && fs::exists(root / folder / target)) target = folder + target;
    if (!MayUse(*row, target)) {
      faults.push_back(where + "\"" + include.target + "\": " + std::string(row->user) +
                       " may not use it");
    }
  }
  return faults;
}

std::vector<std::string> ProgramSources(const fs::path& root) {
  std::vector<std::string> sources;
  for (const char* top : {"base", "sim", "trend", "charts", "tick", "rows", "lab", "ui", "web", "tools", "bench"}) {
    if (!fs::exists(root / top)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(root / top)) {
      const std::string ext = entry.path().extension().string();
      if (entry.is_regular_file() && (ext == ".h" || ext == ".cpp")) {
        sources.push_back(fs::relative(entry.path(), root).generic_string());
      }
    }
  }
  std::sort(sources.begin(), sources.end());
  return sources;
}

TEST(Layers, EveryIncludePointsDownOrSideways) {
  const fs::path root = TARNWICK_SOURCE_DIR;
  const std::vector<std::string> sources = ProgramSources(root);
  ASSERT_GT(sources.size(), 40u) << "sources not found under " << root;
  std::string faults;
  for (const std::string& source : sources) {
    for (const std::string& fault : CheckFile(root, source)) faults += fault + "\n";
  }
  EXPECT_EQ(faults, "");
}

// The checker itself: a small tree with one include of each kind.
TEST(Layers, NamesTheFileAndLineOfAWrongInclude) {
  const fs::path root = fs::temp_directory_path() / "tarnwick-layers-test";
  fs::remove_all(root);
  const auto write = [&](const std::string& path, const std::string& text) {
    fs::create_directories((root / path).parent_path());
    std::ofstream(root / path) << text;
  };
  write("base/colour.h", "#pragma once\n");
  write("tick/tick.h", "#pragma once\n");
  write("trend/local.h", "#pragma once\n");
  write("trend/ok.cpp", "#include \"base/colour.h\"\n#include \"local.h\"\n#include <vector>\n");
  write("trend/up.cpp", "// a comment\n#include \"tick/tick.h\"\n");
  write("sim/qt.cpp", "#include <QString>\n");
  write("ui/toolkit/w.cpp", "#include <QWidget>\n#include \"base/colour.h\"\n#include \"tick/tick.h\"\n");
  write("rows/r.cpp", "#include \"base/colour.h\"\n#include \"ui/form1.h\"\n");
  write("web/w.cpp", "#include \"rows/layout.h\"\n#include <QString>\n");
  write("lab/scenario.h", "#pragma once\n");
  write("tick/uses_lab.cpp", "#include \"lab/scenario.h\"\n");

  EXPECT_TRUE(CheckFile(root, "trend/ok.cpp").empty());
  EXPECT_EQ(CheckFile(root, "trend/up.cpp"),
            std::vector<std::string>{"trend/up.cpp:2: \"tick/tick.h\": trend/ may not use it"});
  EXPECT_EQ(CheckFile(root, "sim/qt.cpp"),
            std::vector<std::string>{"sim/qt.cpp:1: Qt header <QString> outside the window layer"});
  EXPECT_EQ(CheckFile(root, "ui/toolkit/w.cpp"),
            std::vector<std::string>{"ui/toolkit/w.cpp:3: \"tick/tick.h\": ui/toolkit/ may not use it"});
  EXPECT_EQ(CheckFile(root, "rows/r.cpp"),
            std::vector<std::string>{"rows/r.cpp:2: \"ui/form1.h\": rows/ may not use it"});
  EXPECT_EQ(CheckFile(root, "web/w.cpp"),
            std::vector<std::string>{"web/w.cpp:2: Qt header <QString> outside the window layer"});
  // The lab sits above the core: nothing below it may use it.
  EXPECT_EQ(CheckFile(root, "tick/uses_lab.cpp"),
            std::vector<std::string>{"tick/uses_lab.cpp:1: \"lab/scenario.h\": tick/ may not use it"});
  fs::remove_all(root);
}

}  // namespace
}  // namespace tarnwick
