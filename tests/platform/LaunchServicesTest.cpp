/*
 * Runs LaunchServices against desktop entries, scripts and links made by the tests, and checks
 * what it finds, starts or refuses. Launches are observed from outside: a recorder script writes
 * the arguments it received to a file, and the test waits for that file and compares its text. The
 * last test changes the installed entries step by step and counts file opens, to show that answers
 * are both current and cached. The tests write below XDG_DATA_HOME and XDG_CONFIG_HOME, so both
 * must be set before they run.
 */
#include <gtest/gtest.h>

#include <QTest>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "support/Timing.h"
#include "platform/LaunchServices.h"
#include "support/FileOpens.h"
#include "support/TestEnvironment.h"

namespace fs = std::filesystem;
using platform::LaunchServices;

namespace {
// An application that writes its arguments, one per line, to `out`.
std::string MakeRecorder(const std::string& dir, const std::string& out) {
  // The script writes to a .tmp file and then renames it, so `out` appears only once it is
  // complete. The quoted "$@" keeps an argument with spaces on one line.
  std::string script = dir + "/recorder";
  std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << out << ".tmp'\n"
                        << "mv '" << out << ".tmp' '" << out << "'\n";
  fs::permissions(script, fs::perms::owner_all);
  return script;
}

// Existence is enough to wait for, because the recorder renames its finished file into place. A
// timeout is reported with EXPECT, as ASSERT cannot be used in a function that returns a value;
// the result is then an empty string.
std::string WaitForFile(const std::string& path) {
  EXPECT_TRUE(testsupport::WaitUntil([&] { return fs::exists(path); }, 5000)) << path;
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
}  // namespace

TEST(LaunchServices, DesktopEntryGetsDocumentsAsSeparateArguments) {
  std::string dir = testsupport::MakeTempDir("apps");
  std::string out = dir + "/args";
  std::string apps = std::string(std::getenv("XDG_DATA_HOME")) + "/applications";
  fs::create_directories(apps);
  // %F stands for the whole list of documents, each of which must become an argument of its own.
  // The recorder's path is quoted as the Exec syntax allows.
  std::ofstream(apps + "/recorder.desktop")
      << "[Desktop Entry]\nType=Application\nName=Recorder\nMimeType=text/x-tallowfen-test;\n"
      << "Exec=\"" << MakeRecorder(dir, out) << "\" --open %F\n";
  std::ofstream(std::string(std::getenv("XDG_CONFIG_HOME")) + "/mimeapps.list")
      << "[Default Applications]\ntext/x-tallowfen-test=recorder.desktop;\n";

  auto entry = LaunchServices::DefaultFor("text/x-tallowfen-test");
  ASSERT_TRUE(entry.has_value());
  EXPECT_EQ(entry->Name(), "Recorder");
  ASSERT_TRUE(LaunchServices::FindEntry("recorder.desktop").has_value());
  EXPECT_FALSE(LaunchServices::FindEntry("../recorder.desktop").has_value());

  std::string error;
  // The recorder should get three arguments: --open, "/a b" with its space, and the second name
  // with its $( ) and quotes untouched. A shell expanding the line would change the last two.
  ASSERT_TRUE(LaunchServices::LaunchApplication(entry->Path(), {"/a b", "$(x);'y'"}, &error)) << error;
  EXPECT_EQ(WaitForFile(out), "--open\n/a b\n$(x);'y'\n");
}

// A document named as a command is never run as one, however the entry hides the shell
// that would run it: the launch is refused and nothing starts. An entry that hands the
// name to its shell as an argument starts, from the same folder, and finds no trace.
TEST(LaunchServices, ADocumentsNameIsNeverRunAsCodeBehindAWrapperOrAShellsOptions) {
  const std::string dir = testsupport::MakeTempDir("named-as-code");
  // Read as shell code, this name would create a file called PWNED. The entry's Path key makes
  // `dir` the working folder, so the trace would appear where the last check looks.
  const std::string doc = dir + "/$(touch PWNED).txt";
  std::ofstream(doc) << "text";
  const std::string out = dir + "/args";
  const std::string recorder = MakeRecorder(dir, out);
  // Each call overwrites the same app.desktop, so an entry has to be launched before the next one
  // is made.
  auto entryFor = [&](const std::string& exec) {
    const std::string path = dir + "/app.desktop";
    std::ofstream(path) << "[Desktop Entry]\nType=Application\nName=App\nPath=" << dir << "\nExec=" << exec << "\n";
    return path;
  };
  // In each of these the document's name lands where the shell expects its code. nice, timeout,
  // busybox and stdbuf stand in front of the shell, while -- and -x stand between -c and the code.
  for (const char* exec : {"nice sh -c %f", "sh -c -- %f", "timeout 9 bash -c -x %f", "busybox sh -c %f",
                           "stdbuf -oL sh -c %f"}) {
    std::string error;
    std::vector<int64_t> pids;
    EXPECT_FALSE(LaunchServices::LaunchApplication(entryFor(exec), {doc}, &error, &pids)) << exec;
    EXPECT_TRUE(pids.empty()) << exec;
  }
  std::string error;
  // Once unquoted, the shell's code is the fixed text exec "$0" "$1". $0 is the recorder and $1
  // the document, so the name is only ever data.
  ASSERT_TRUE(LaunchServices::LaunchApplication(
      entryFor("nice sh -c \"exec \\\"\\$0\\\" \\\"\\$1\\\"\" " + recorder + " %f"), {doc}, &error))
      << error;
  EXPECT_EQ(WaitForFile(out), doc + "\n");
  // Checked after the recorder's file has appeared, when the shell has already done its part.
  EXPECT_FALSE(fs::exists(dir + "/PWNED"));
}

TEST(LaunchServices, ExecutablesAndNonApplications) {
  std::string dir = testsupport::MakeTempDir("exe");
  std::string out = dir + "/args";
  std::string error;
  // A path to an executable is launched directly, without a desktop entry, and the arguments are
  // passed as given.
  ASSERT_TRUE(LaunchServices::LaunchApplication(MakeRecorder(dir, out), {"-x"}, &error)) << error;
  EXPECT_EQ(WaitForFile(out), "-x\n");
  std::ofstream(dir + "/plain.txt") << "text";
  // The text file has no execute bit and is not an entry, so the launch must fail and say why.
  EXPECT_FALSE(LaunchServices::LaunchApplication(dir + "/plain.txt", {}, &error));
  EXPECT_FALSE(error.empty());
}

TEST(LaunchServices, OnlyWebAndMailLinksOpen) {
  // The refused ones include other schemes, a bare host name without a scheme, and a scheme with
  // no host after it.
  const std::pair<const char*, bool> cases[] = {
      {"https://example.org/a?b=c", true}, {"http://example.org", true},
      {"mailto:someone@example.org", true}, {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},      {"example.org", false},
      {"http://", false},                  {"", false}};
  for (const auto& [url, ok] : cases) EXPECT_EQ(LaunchServices::IsOpenableURL(url), ok) << url;
  std::string error;
  // Opening applies the rule itself and does not rely on the caller to have asked first.
  EXPECT_FALSE(LaunchServices::OpenURL("file:///etc/passwd", {}, &error));
}

// The installed entries and mimeapps.list files are read once; after each kind of change
// the next question sees it, and questions in between open no file.
TEST(LaunchServices, InstalledEntriesAreReadOnceAndAgainAfterEachChange) {
  const std::string config = std::getenv("XDG_CONFIG_HOME");
  const std::string apps = std::string(std::getenv("XDG_DATA_HOME")) + "/applications";
  // All entries claim the same type, so each one is a candidate for the default.
  auto entry = [](const std::string& name, const std::string& extra = "") {
    return "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=true\nMimeType=text/x-tlf-watch;\n" + extra;
  };
  auto defaultName = [] {
    auto e = LaunchServices::DefaultFor("text/x-tlf-watch");
    return e ? e->Name() : std::string("none");
  };
  // The set sorts the names, so the comparison does not depend on the order in which applications
  // are listed.
  auto shown = [] {
    std::set<std::string> sorted;
    for (const auto& e : LaunchServices::AllApplications()) sorted.insert(e.Name());
    std::string names;
    for (const auto& n : sorted) names += n + ";";
    return names;
  };
  testsupport::FileOpens opens;
  ASSERT_TRUE(opens.Watch(config));
  EXPECT_EQ(defaultName(), "none");  // no applications folder yet

  // The steps build on one another: each starts from the files the previous one left, so their
  // order matters.
  struct Change {
    const char* what;
    std::function<void()> make;
    std::string defaultName;
    std::string shown;
  } changes[] = {
      {"the user's applications folder made with an entry",
       [&] {
         fs::create_directories(apps);
         std::ofstream(apps + "/alpha.desktop") << entry("Alpha");
       },
       "Alpha", "Alpha;"},
      {"an entry in a new sub-folder, made the default in mimeapps.list",
       [&] {
         fs::create_directories(apps + "/vendor");
         std::ofstream(apps + "/vendor/beta.desktop") << entry("Beta");
         // An entry in a sub-folder is named by its path with a hyphen for the slash:
         // vendor/beta.desktop becomes vendor-beta.desktop.
         std::ofstream(config + "/mimeapps.list") << "[Default Applications]\ntext/x-tlf-watch=vendor-beta.desktop;\n";
       },
       "Beta", "Alpha;Beta;"},
      {"an entry rewritten in place", [&] { std::ofstream(apps + "/vendor/beta.desktop") << entry("Beta Two"); },
       "Beta Two", "Alpha;Beta Two;"},
      {"an entry written aside and renamed into place",
       [&] {
         // NoDisplay keeps Gamma out of the shown list, yet it can still be the default. Its
         // temporary name does not end in .desktop, so the entry arrives by the rename alone.
         std::ofstream(apps + "/.gamma.tmp") << entry("Gamma", "NoDisplay=true\n");
         fs::rename(apps + "/.gamma.tmp", apps + "/gamma.desktop");
         std::ofstream(config + "/mimeapps.list") << "[Default Applications]\ntext/x-tlf-watch=gamma.desktop;\n";
       },
       "Gamma", "Alpha;Beta Two;"},
      {"the default entry removed", [&] { fs::remove(apps + "/gamma.desktop"); }, "Alpha", "Alpha;Beta Two;"},
      {"a sub-folder removed", [&] { fs::remove_all(apps + "/vendor"); }, "Alpha", "Alpha;"},
  };
  // Once gamma.desktop is removed, mimeapps.list still names it, and the default must fall back to
  // an installed entry, Alpha.
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    c.make();
    // The folders come and go between steps, so those that exist now are watched anew each time.
    for (const std::string& folder : {apps, apps + "/vendor"})
      if (fs::exists(folder)) {
        ASSERT_TRUE(opens.Watch(folder));
      }
    EXPECT_EQ(defaultName(), c.defaultName);
    EXPECT_EQ(shown(), c.shown);
    // The two questions above may read files after a change; their opens are discarded so that
    // only the repeats below count.
    opens.Take();
    for (int i = 0; i < 20; ++i) {
      defaultName();
      shown();
      LaunchServices::FindEntry("alpha.desktop");
    }
    std::string names;
    EXPECT_EQ(opens.Take(&names), 0) << "read again with nothing changed:\n" << names;
  }
}
