#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QProcess>
#include <QStandardPaths>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/DesktopEntry.h"
#include "support/Files.h"
#include "support/TestEnvironment.h"
#include "support/Timing.h"

using platform::DesktopEntry;
using Args = std::vector<std::string>;

namespace {
DesktopEntry Entry(const std::string& body) {
  auto e = DesktopEntry::Parse("[Desktop Entry]\nType=Application\nName=Editor\nIcon=editor\n" + body,
                               "/usr/share/applications/editor.desktop");
  EXPECT_TRUE(e.has_value());
  return *e;
}
}  // namespace

TEST(DesktopEntry, ExecQuotingAndFieldCodes) {
  struct Case {
    const char* exec;
    Args files;
    Args expected;
  };
  const std::vector<Case> cases = {
      {"gedit %U", {"/a b", "/c"}, {"gedit", "/a b", "/c"}},
      {"gedit %U", {}, {"gedit"}},
      {"vlc --started-from-file %f", {"/m.ogg"}, {"vlc", "--started-from-file", "/m.ogg"}},
      {"vlc %f", {}, {"vlc"}},
      {"\"/opt/My App/run\" --x", {}, {"/opt/My App/run", "--x"}},
      {R"(sh -c "echo \"\$HOME\" \\ \`x\`")", {}, {"sh", "-c", "echo \"$HOME\" \\ `x`"}},
      {"app %i %c %k", {}, {"app", "--icon", "editor", "Editor", "/usr/share/applications/editor.desktop"}},
      {"app 100%%", {}, {"app", "100%"}},
      {"app %d %D %n %N %v %m %F", {"/f"}, {"app", "/f"}},
      // A file name is one argument whatever it holds: no shell ever sees it.
      {"app %f", {"/tmp/$(rm -rf ~); \"x\""}, {"app", "/tmp/$(rm -rf ~); \"x\""}},
      // A quoted empty word is an argument of its own.
      {"prog \"\" %f", {"/f"}, {"prog", "", "/f"}},
      {"app \"unterminated", {}, {}},
      {"", {}, {}},
  };
  for (const auto& c : cases) {
    DesktopEntry e = Entry(std::string("Exec=") + c.exec + "\n");
    EXPECT_EQ(e.Command(c.files), c.expected) << c.exec;
  }
}

TEST(DesktopEntry, OneRunPerFileForSingleFileCodes) {
  DesktopEntry single = Entry("Exec=viewer %f\n");
  EXPECT_EQ(single.Commands({"/a", "/b"}), (std::vector<Args>{{"viewer", "/a"}, {"viewer", "/b"}}));
  DesktopEntry list = Entry("Exec=viewer %F\n");
  EXPECT_EQ(list.Commands({"/a", "/b"}), (std::vector<Args>{{"viewer", "/a", "/b"}}));
}

// A file's name is never code: a line where any of its words would make the name code
// (whatever program stands in front), or put it in the program's place or inside quotes,
// is refused whole; a line that hands the name on as data is started, and takes its
// files in one place only, so each file is one argument, given once.
TEST(DesktopEntry, FileCodesNeverBecomeCode) {
  const Args evil = {"/tmp/x; rm -rf ~"};
  struct Case {
    const char* exec;
    std::vector<Args> expected;
  };
  const std::vector<Case> cases = {
      // Inside quotes, as the program, or as what env or another wrapper starts.
      {"sh -c \"cat %f\"", {}},
      {"app \"%f\"", {}},
      {"app \"--file=%u\"", {}},
      {"%f", {}},
      {"env A=1 %F", {}},
      {"env %d A=1 %f", {}},
      {"env -- A=1 %f", {}},
      {"nice %f", {}},
      {"timeout 9 %f", {}},
      {"nice timeout 9 %f", {}},
      // env -S makes its program of a text of its own: which one runs cannot be told.
      {"env -S \"viewer --x\" %f", {}},
      // The value of a code option, of whatever program: alone, ending a cluster, attached.
      {"script -qc %f /dev/null", {}},
      {"script -ec %f", {}},
      {"script --command=%f", {}},
      {"flock LOCK -c %f", {}},
      {"su -c %f", {}},
      {"xterm -e %f", {}},
      {"x-terminal-emulator -e %f", {}},
      {"tool --eval %f", {}},
      {"tool --Execute=%f", {}},
      {"pwsh -Command %f", {}},
      {"python3 -c %f", {}},
      {"/usr/bin/python3.11 -Ic %f", {}},
      {"python3 -c%f", {}},
      {"python3 --check-hash-based-pycs always -c %f", {}},
      {"python3 /opt/tool.py -c %f", {}},
      {"node /opt/tool.js -e %f", {}},
      {"stdbuf -oL viewer -e %f", {}},
      {"ruby -I lib -e %f", {}},
      {"lua5.4 -e %f", {}},
      {"perl -e 1 -e %f", {}},
      {"perl -lne %f", {}},
      {"perl -l -0777 -e %f", {}},
      {"perl -M%f -e 1", {}},
      {"perl -E %f", {}},
      {"php -r %f", {}},
      {"node --eval=%f", {}},
      {"nodejs -pe %f", {}},
      {"node -p %f", {}},
      {"fish --command=%f", {}},
      {"fish -C %f", {}},
      // A shell's command line: its first operand once -c is among its options, by any of
      // its names, paths and versions, behind whatever program.
      {"sh -c %f", {}},
      {"/bin/bash -ec %U", {}},
      {"sh -o errexit -c %f", {}},
      {"sh -c -- %f", {}},
      {"sh -c -e %f", {}},
      {"bash -c -x %f", {}},
      {"sh -c - %f", {}},
      {"bash -c -o errexit %f", {}},
      {"zsh -eo pipefail -c -- %f", {}},
      {"bash --norc --rcfile rc -c %f", {}},
      {"ksh93 -c %f", {}},
      {"bash5.2 -c %f", {}},
      {"/usr/local/bin/mksh -c %f", {}},
      {"tcsh -cf %f", {}},
      {"busybox sh -c %f", {}},
      {"setarch x86_64 sh -c %f", {}},
      {"taskset 1 sh -c %f", {}},
      {"nice -n 5 /bin/sh -c %f", {}},
      {"timeout -s KILL --kill-after=2 9 sh -c %f", {}},
      {"env -i -- sh -c %f", {}},
      {"env -- - A=1 sh -c %f", {}},
      {"xargs -n 1 -I {} sh -c %f", {}},
      {"firejail --quiet dash -c %f", {}},
      {"env LANG=C python3 -c %f", {}},
      // awk's and sed's program, unless an option gave it.
      {"awk %f", {}},
      {"gawk -v x=1 %f data", {}},
      {"gawk --field-separator , %f", {}},
      {"sed -n %f", {}},
      {"sed -e %f", {}},
      {"sed -il %f x", {}},
      // Programs that run the rest of their line through a shell.
      {"sg GROUP %f", {}},
      {"watch -n 1 %f", {}},
      {"ssh host viewer %f", {}},
      {"tmux new-session %f", {}},
      // The name as data: a positional parameter after the shell's line, a variable's
      // value, the file xargs reads, a script's path, a program's argument behind wrappers.
      {R"(sh -c "exec viewer \"\$1\"" sh %f)", {{"sh", "-c", "exec viewer \"$1\"", "sh", evil[0]}}},
      {R"(sh -c -e "exec viewer \"\$1\"" sh %f)", {{"sh", "-c", "-e", "exec viewer \"$1\"", "sh", evil[0]}}},
      {R"(fish -c "viewer \$argv" %f)", {{"fish", "-c", "viewer $argv", evil[0]}}},
      {"env FOO=1 app %f", {{"env", "FOO=1", "app", evil[0]}}},
      {"env NAME=%f app", {{"env", "NAME=" + evil[0], "app"}}},
      {"xargs -a %f app", {{"xargs", "-a", evil[0], "app"}}},
      {"sh %f", {{"sh", evil[0]}}},
      {"bash -e -o errexit %f", {{"bash", "-e", "-o", "errexit", evil[0]}}},
      {"python3 %f", {{"python3", evil[0]}}},
      {"perl -w /opt/tool.pl %f", {{"perl", "-w", "/opt/tool.pl", evil[0]}}},
      {"awk -f prog.awk %f", {{"awk", "-f", "prog.awk", evil[0]}}},
      {"awk -F : -f prog.awk %f", {{"awk", "-F", ":", "-f", "prog.awk", evil[0]}}},
      {"sed -e s/a/b/ %f", {{"sed", "-e", "s/a/b/", evil[0]}}},
      {"nice gedit %f", {{"nice", "gedit", evil[0]}}},
      {"nice -n 5 gedit %f", {{"nice", "-n", "5", "gedit", evil[0]}}},
      {"timeout -s KILL 9 viewer %f", {{"timeout", "-s", "KILL", "9", "viewer", evil[0]}}},
      {"setarch x86_64 viewer %f", {{"setarch", "x86_64", "viewer", evil[0]}}},
      {"taskset 1 viewer --open %f", {{"taskset", "1", "viewer", "--open", evil[0]}}},
      {"busybox vi %f", {{"busybox", "vi", evil[0]}}},
      {"env -u HOME viewer %f", {{"env", "-u", "HOME", "viewer", evil[0]}}},
      {"xterm -e viewer %f", {{"xterm", "-e", "viewer", evil[0]}}},
      {"qemu -cdrom %f", {{"qemu", "-cdrom", evil[0]}}},
      {"display -nostdin %F", {{"display", "-nostdin", evil[0]}}},
      {"viewer --commands-file %f", {{"viewer", "--commands-file", evil[0]}}},
      // Codes other than the files' stay usable inside quotes, and so does a single quote.
      {"app \"%c: 100%%\" %f", {{"app", "Editor: 100%", evil[0]}}},
      {"app \"it's\" %f", {{"app", "it's", evil[0]}}},
      // A single quote outside double quotes is reserved by the rules: the line is malformed.
      {"sh -c 'cat %f'", {}},
      {"app 'a b' %f", {}},
      {"app it's %f", {}},
  };
  for (const auto& c : cases) {
    const DesktopEntry e = Entry(std::string("Exec=") + c.exec + "\n");
    EXPECT_EQ(e.Commands(evil), c.expected) << c.exec;
    // Refused whole: also without files, and said so.
    EXPECT_EQ(e.Refused(), c.expected.empty()) << c.exec;
    if (c.expected.empty()) {
      EXPECT_EQ(e.Command(), Args{}) << c.exec;
    }
  }
  EXPECT_FALSE(Entry("Name=X\n").Refused());  // no Exec line: nothing to refuse

  const Args two = {"/a", "/b%f"};
  EXPECT_EQ(Entry("Exec=app %f %F\n").Commands(two), (std::vector<Args>{{"app", "/a"}, {"app", "/b%f"}}));
  EXPECT_EQ(Entry("Exec=app %F %f\n").Commands(two), (std::vector<Args>{{"app", "/a", "/b%f"}}));
  EXPECT_EQ(Entry("Exec=app --in=%f --out=%u\n").Commands({"/a"}), (std::vector<Args>{{"app", "--in=/a", "--out="}}));
  // A list inside a word has no place for its files: refused rather than started without them.
  for (const char* exec : {"app x%Fy %U", "app --files=%U", "app %f x%Fy", "app -u%U"})
    EXPECT_EQ(Entry(std::string("Exec=") + exec + "\n").Commands(two), std::vector<Args>{}) << exec;
  EXPECT_EQ(Entry("Exec=app 100%%F %F\n").Commands(two), (std::vector<Args>{{"app", "100%F", "/a", "/b%f"}}));
}

namespace {
// Runs `argv` in `folder` to its end; whether it could be started.
bool RunIn(const std::string& folder, const Args& argv) {
  QProcess p;
  p.setWorkingDirectory(QString::fromStdString(folder));
  QStringList args;
  for (size_t i = 1; i < argv.size(); ++i) args << QString::fromStdString(argv[i]);
  p.start(QString::fromStdString(argv[0]), args);
  if (!p.waitForStarted(testsupport::Scaled(10000))) return false;
  p.closeWriteChannel();
  return p.waitForFinished(testsupport::Scaled(20000));
}
}  // namespace

// With the real programs and a document named "$(touch PWNED).txt": each refused line,
// had it been started as written, runs the name (PWNED appears); each started line
// hands the name on as data (it never does).
TEST(DesktopEntry, RefusedLinesWouldRunTheNameAndStartedOnesDoNot) {
  const std::string dir = testsupport::MakeTempDir("pwned");
  const std::string doc = dir + "/$(touch PWNED).txt";
  ASSERT_TRUE(testsupport::WriteBytes(doc, "hello\n"));
  const std::string lock = dir + "/lock";
  struct Case {
    std::string exec;
    bool refused;
  };
  const Case cases[] = {
      {"sh -c %f", true},
      {"dash -c %f", true},
      {"setarch x86_64 sh -c %f", true},
      {"taskset 1 sh -c %f", true},
      {"script -qc %f /dev/null", true},
      {"flock " + lock + " -c %f", true},
      {"env -i -- sh -c %f", true},
      {R"(sh -c "test -e \"\$1\"" sh %f)", false},
      {R"(env NAME=%f sh -c "test -n \"\$NAME\"")", false},
      {"xargs -a %f echo", false},
      {"setarch x86_64 cat %f", false},
      {"taskset 1 cat %f", false},
      {"flock " + lock + " cat %f", false},
      {"nice -n 5 cat %f", false},
      {"sh %f", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.exec);
    Args words;
    ASSERT_TRUE(DesktopEntry::SplitExec(c.exec, words));
    if (QStandardPaths::findExecutable(QString::fromStdString(words[0])).isEmpty()) continue;
    const DesktopEntry e = Entry("Exec=" + c.exec + "\n");
    Args argv = e.Command({doc});
    EXPECT_EQ(argv.empty(), c.refused);
    if (argv.empty() && !c.refused) continue;
    if (argv.empty()) {
      // As written, the name standing where %f is.
      argv = words;
      std::replace(argv.begin(), argv.end(), std::string("%f"), doc);
    }
    std::filesystem::remove(dir + "/PWNED");
    ASSERT_TRUE(RunIn(dir, argv));
    EXPECT_EQ(std::filesystem::exists(dir + "/PWNED"), c.refused);
  }
}

TEST(DesktopEntry, KeysLocalesListsAndFlags) {
  auto e = DesktopEntry::Parse(
      "# comment\n[Desktop Entry]\nType=Application\nName=Files\nName[de]=Dateien\n"
      "Name[de_CH]=Dateie\nComment=Line\\sone\\ntwo\nExec=nautilus %U\nTerminal=true\n"
      "MimeType=inode/directory;application/x-gnome-saved-search;\nCategories=GNOME;Utility\\;X;\n"
      "NoDisplay=false\nName=Duplicate ignored\n[Desktop Action new]\nName=New Window\nExec=other\n");
  ASSERT_TRUE(e.has_value());
  EXPECT_EQ(e->Name("C"), "Files");
  EXPECT_EQ(e->Name("de_DE.UTF-8"), "Dateien");
  EXPECT_EQ(e->Name("de_CH.UTF-8"), "Dateie");
  EXPECT_EQ(e->Value("Comment"), "Line one\ntwo");
  EXPECT_EQ(e->MimeTypes(), (Args{"inode/directory", "application/x-gnome-saved-search"}));
  EXPECT_EQ(e->Categories(), (Args{"GNOME", "Utility;X"}));
  EXPECT_TRUE(e->ShownInMenus());
  EXPECT_EQ(e->Command(), (Args{"x-terminal-emulator", "-e", "nautilus"}));

  EXPECT_FALSE(Entry("NoDisplay=true\n").ShownInMenus());
  EXPECT_FALSE(Entry("Hidden=true\n").ShownInMenus());
  EXPECT_FALSE(DesktopEntry::Parse("[Other]\nName=x\n").has_value());
  EXPECT_FALSE(DesktopEntry::Load("/nonexistent/x.desktop").has_value());
}

namespace {
// The arguments GLib's own launching gives the program of `exec` for `files`, read back
// from a stand-in program that writes them down; nullopt when GLib did not start it.
std::optional<Args> GLibArguments(const std::string& exec, const Args& files) {
  const std::string dir = testsupport::MakeTempDir("glib-launch");
  const std::string printer = dir + "/printer";
  testsupport::WriteBytes(printer, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$0.tmp\"\n"
                                   "mv \"$0.tmp\" \"$0.out\"\n");
  ::chmod(printer.c_str(), 0755);
  const std::string entry = dir + "/printer.desktop";
  testsupport::WriteBytes(entry, "[Desktop Entry]\nType=Application\nName=Printer\nExec=" + printer + " " + exec + "\n");
  QProcess gio;
  QStringList args{"launch", QString::fromStdString(entry)};
  for (const auto& f : files) args << QString::fromStdString(f);
  gio.start("gio", args);
  if (!gio.waitForFinished(testsupport::Scaled(10000)) || gio.exitCode() != 0) return std::nullopt;
  if (!testsupport::WaitUntil([&] { return std::filesystem::exists(printer + ".out"); })) return std::nullopt;
  Args out;
  const std::string bytes = testsupport::ReadBytes(printer + ".out");
  for (size_t at = 0; at < bytes.size();) {
    const size_t end = bytes.find('\0', at);
    out.push_back(bytes.substr(at, end - at));
    at = end + 1;
  }
  return out;
}
}  // namespace

// The desktop's own launcher (GLib) and ours give a program the same arguments; a list
// inside a word, which GLib splices into the word, is refused rather than lost.
TEST(DesktopEntry, ArgumentsAgreeWithGLibAndAListInsideAWordIsRefused) {
  if (QStandardPaths::findExecutable("gio").isEmpty()) GTEST_SKIP() << "gio is not installed";
  const std::string dir = testsupport::MakeTempDir("docs");
  const Args one = {dir + "/a b"}, two = {dir + "/a b", dir + "/c"};
  struct Case {
    const char* exec;
    Args files;
  } same[] = {
      {"\"\" %f", one}, {"-x \"\" \"a b\" %F", two}, {"--in=%f", one}, {"%F", two}, {"a\\\\ b %f", one},
  };
  for (const Case& c : same) {
    const auto glib = GLibArguments(c.exec, c.files);
    ASSERT_TRUE(glib) << c.exec;
    Args ours = Entry(std::string("Exec=prog ") + c.exec + "\n").Command(c.files);
    ASSERT_FALSE(ours.empty()) << c.exec;
    ours.erase(ours.begin());
    EXPECT_EQ(ours, *glib) << c.exec;
  }
  for (const char* exec : {"--files=%U", "x%Fy"}) {
    const auto glib = GLibArguments(exec, two);
    ASSERT_TRUE(glib) << exec;
    EXPECT_NE(std::string(glib->back()).find("/c"), std::string::npos) << "GLib hands the files over";
    EXPECT_EQ(Entry(std::string("Exec=prog ") + exec + "\n").Commands(two), std::vector<Args>{}) << exec;
  }
}
