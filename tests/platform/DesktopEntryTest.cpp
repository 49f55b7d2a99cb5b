#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/DesktopEntry.h"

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
// program's place or into a shell's -c line is refused whole, and a line takes its files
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
      // The file as a positional parameter after the shell's line is one argument.
      {R"(sh -c "exec viewer \"\$1\"" sh %f)", {{"sh", "-c", "exec viewer \"$1\"", "sh", evil[0]}}},
      {"env A=1 app %f", {{"env", "A=1", "app", evil[0]}}},
      // Codes other than the files' stay usable inside quotes.
      {"app \"%c: 100%%\" %f", {{"app", "Editor: 100%", evil[0]}}},
  };
  for (const auto& c : cases) EXPECT_EQ(Entry(std::string("Exec=") + c.exec + "\n").Commands(evil), c.expected) << c.exec;

  const Args two = {"/a", "/b%f"};
  EXPECT_EQ(Entry("Exec=app %f %F\n").Commands(two), (std::vector<Args>{{"app", "/a"}, {"app", "/b%f"}}));
  EXPECT_EQ(Entry("Exec=app %F %f\n").Commands(two), (std::vector<Args>{{"app", "/a", "/b%f"}}));
  EXPECT_EQ(Entry("Exec=app --in=%f --out=%u\n").Commands({"/a"}), (std::vector<Args>{{"app", "--in=/a", "--out="}}));
  EXPECT_EQ(Entry("Exec=app x%Fy %U\n").Commands(two), (std::vector<Args>{{"app", "xy", "/a", "/b%f"}}));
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
