#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QProcess>
#include <QStandardPaths>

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

// A file's name is never program text: a line that would put it inside quotes, in the
// program's place (also behind env, nice, timeout and the like) or into a shell's
// command line or an interpreter's code is refused whole, and a line takes its files
// in one place only, so each file is one argument, given once.
TEST(DesktopEntry, FileCodesNeverBecomeProgramText) {
  const Args evil = {"/tmp/x; rm -rf ~"};
  struct Case {
    const char* exec;
    std::vector<Args> expected;
  };
  const std::vector<Case> cases = {
      {"sh -c \"cat %f\"", {}},
      {"app \"%f\"", {}},
      {"app \"--file=%u\"", {}},
      {"sh -c %f", {}},
      {"/bin/bash -ec %U", {}},
      {"sh -o errexit -c %f", {}},
      {"%f", {}},
      {"env A=1 %F", {}},
      {"env A=%f app", {}},
      {"env %d A=1 %f", {}},
      // Interpreters run their code argument as a shell runs its -c line.
      {"python3 -c %f", {}},
      {"/usr/bin/python3.11 -Ic %f", {}},
      {"python3 -c%f", {}},
      {"perl -e %f", {}},
      {"perl -lne %f", {}},
      {"perl -l -0777 -e %f", {}},
      {"perl -le %f", {}},
      {"perl -i -e %f", {}},
      {"perl -M%f -e 1", {}},
      {"ruby -I lib -e %f", {}},
      {"node -e %f", {}},
      {"node --eval=%f", {}},
      {"nodejs -pe %f", {}},
      {"php -r %f", {}},
      {"lua5.4 -e %f", {}},
      {"awk %f", {}},
      {"gawk -v x=1 %f data", {}},
      {"sed -n %f", {}},
      {"sed -e %f", {}},
      {"env LANG=C python3 -c %f", {}},
      // A shell's line is its first operand after all its options and "--".
      {"sh -c -- %f", {}},
      {"sh -c -e %f", {}},
      {"bash -c -x %f", {}},
      {"sh -c - %f", {}},
      {"bash -c -o errexit %f", {}},
      {"zsh -eo pipefail -c -- %f", {}},
      {"bash --norc --rcfile rc -c %f", {}},
      {"fish -c %f", {}},
      {"fish --command=%f", {}},
      {"csh -c %f", {}},
      // Behind wrappers, each with its own options and operands.
      {"nice sh -c %f", {}},
      {"/usr/bin/nice -n 5 /bin/sh -c %f", {}},
      {"nice -10 bash -c %f", {}},
      {"timeout 9 sh -c %f", {}},
      {"timeout -s KILL --kill-after=2 9 sh -c %f", {}},
      {"setsid -w sh -c %f", {}},
      {"nohup sh -c %f", {}},
      {"stdbuf -oL sh -c %f", {}},
      {"stdbuf -o L sh -c %f", {}},
      {"ionice -c3 sh -c %f", {}},
      {"ionice -c 2 -n 7 python3 -c %f", {}},
      {"busybox sh -c %f", {}},
      {"xargs sh -c %f", {}},
      {"xargs -n 1 -I {} sh -c %f", {}},
      {"env -u HOME sh -c %f", {}},
      {"env - sh -c %f", {}},
      {"env -i -- sh -c %f", {}},
      {"env -- A=1 %f", {}},
      {"env -- - A=1 sh -c %f", {}},
      {"nice timeout 9 env A=1 sh -c -- %f", {}},
      {"nice %f", {}},
      {"timeout 9 %f", {}},
      // env -S makes its program of a text of its own: which one runs cannot be told.
      {"env -S \"viewer --x\" %f", {}},
      // Their scripts and the scripts' own options take file names as data.
      {"python3 /opt/tool.py -c %f", {{"python3", "/opt/tool.py", "-c", evil[0]}}},
      {"python3 -m tool -c %f", {{"python3", "-m", "tool", "-c", evil[0]}}},
      {"perl -w /opt/tool.pl %f", {{"perl", "-w", "/opt/tool.pl", evil[0]}}},
      {"node /opt/tool.js -e %f", {{"node", "/opt/tool.js", "-e", evil[0]}}},
      {"awk -f prog.awk %f", {{"awk", "-f", "prog.awk", evil[0]}}},
      {"sed -e s/a/b/ %f", {{"sed", "-e", "s/a/b/", evil[0]}}},
      // The file as a positional parameter after the shell's line is one argument.
      {R"(sh -c "exec viewer \"\$1\"" sh %f)", {{"sh", "-c", "exec viewer \"$1\"", "sh", evil[0]}}},
      {"env A=1 app %f", {{"env", "A=1", "app", evil[0]}}},
      {R"(sh -c -e "exec viewer \"\$1\"" sh %f)", {{"sh", "-c", "-e", "exec viewer \"$1\"", "sh", evil[0]}}},
      {R"(fish -c "viewer \$argv" %f)", {{"fish", "-c", "viewer $argv", evil[0]}}},
      // A script run by a shell or an interpreter takes the name as data; so does a program
      // behind a wrapper.
      {"sh %f", {{"sh", evil[0]}}},
      {"bash -e -o errexit %f", {{"bash", "-e", "-o", "errexit", evil[0]}}},
      {"python3 %f", {{"python3", evil[0]}}},
      {"nice gedit %f", {{"nice", "gedit", evil[0]}}},
      {"nice -n 5 gedit %f", {{"nice", "-n", "5", "gedit", evil[0]}}},
      {"timeout -s KILL 9 viewer %f", {{"timeout", "-s", "KILL", "9", "viewer", evil[0]}}},
      {"stdbuf -oL viewer -e %f", {{"stdbuf", "-oL", "viewer", "-e", evil[0]}}},
      {"ionice -c3 setsid nohup viewer -c %f", {{"ionice", "-c3", "setsid", "nohup", "viewer", "-c", evil[0]}}},
      {"busybox vi %f", {{"busybox", "vi", evil[0]}}},
      {"env -u HOME viewer %f", {{"env", "-u", "HOME", "viewer", evil[0]}}},
      // Codes other than the files' stay usable inside quotes.
      {"app \"%c: 100%%\" %f", {{"app", "Editor: 100%", evil[0]}}},
  };
  for (const auto& c : cases) EXPECT_EQ(Entry(std::string("Exec=") + c.exec + "\n").Commands(evil), c.expected) << c.exec;

  const Args two = {"/a", "/b%f"};
  EXPECT_EQ(Entry("Exec=app %f %F\n").Commands(two), (std::vector<Args>{{"app", "/a"}, {"app", "/b%f"}}));
  EXPECT_EQ(Entry("Exec=app %F %f\n").Commands(two), (std::vector<Args>{{"app", "/a", "/b%f"}}));
  EXPECT_EQ(Entry("Exec=app --in=%f --out=%u\n").Commands({"/a"}), (std::vector<Args>{{"app", "--in=/a", "--out="}}));
  // A list inside a word has no place for its files: refused rather than started without them.
  for (const char* exec : {"app x%Fy %U", "app --files=%U", "app %f x%Fy", "app -u%U"})
    EXPECT_EQ(Entry(std::string("Exec=") + exec + "\n").Commands(two), std::vector<Args>{}) << exec;
  EXPECT_EQ(Entry("Exec=app 100%%F %F\n").Commands(two), (std::vector<Args>{{"app", "100%F", "/a", "/b%f"}}));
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
