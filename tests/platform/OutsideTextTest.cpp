// The readers of what other programs and other users write: /proc files of their
// processes, the mount table, mimeapps.list, os-release, the single-instance channel's
// request lines, drag data and the desktop portal's answers. Each case here is one a
// fuzz target found.
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusServer>
#include <QDBusVirtualObject>
#include <QDir>
#include <QMimeData>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/LaunchServices.h"
#include "platform/MountTable.h"
#include "platform/ProcessList.h"
#include "platform/SystemInfo.h"
#include "platform/detail/ListDrop.h"
#include "platform/detail/PortalShortcuts.h"
#include "platform/detail/RequestLines.h"
#include "support/Timing.h"

namespace {

using platform::ProcessList;

// Only a user id as the kernel writes it counts; a number past 32 bits or a negative one
// is nobody, never a user that strtoul's wrap-round happens to land on.
TEST(OutsideText, ProcessUidIsReadStrictly) {
  const struct {
    std::string status;
    uint32_t uid;
  } cases[] = {
      {"Name:\tsh\nUid:\t1000\t1000\t1000\t1000\nGid:\t1000\n", 1000},
      {"Uid:\t0\t0\t0\t0\n", 0},
      {"Uid:\t4294968296\t1000\t1000\t1000\n", UINT32_MAX},  // 2^32 + 1000
      {"Uid:\t-1\t0\t0\t0\n", UINT32_MAX},
      {"Uid:\t-4294966296\t0\n", UINT32_MAX},
      {"Uid:\t1000x\t0\n", UINT32_MAX},
      {"Uid:\t\n", UINT32_MAX},
      {"Name:\tUid:\t1000\n", UINT32_MAX},
  };
  for (const auto& c : cases) EXPECT_EQ(ProcessList::RealUidOf(c.status), c.uid) << c.status;
}

TEST(OutsideText, ProcessArgumentsKeepEmptyOnesAndNoTrailingOne) {
  EXPECT_EQ(ProcessList::ArgumentsOf(std::string("a\0\0b c\0", 7)), (std::vector<std::string>{"a", "", "b c"}));
  EXPECT_EQ(ProcessList::ArgumentsOf(std::string("unended", 7)), (std::vector<std::string>{"unended"}));
  const platform::ProcessInfo p = ProcessList::FromProcFiles(7, "Uid:\t5\n", "/usr/bin/x (deleted)", "x\n", "");
  EXPECT_EQ(p.Executable, "/usr/bin/x");
  EXPECT_EQ(p.Name, "x");
  EXPECT_TRUE(p.CommandLine.empty());
}

// The last process id handed out, from /proc/loadavg, and the limit of ids: only a whole
// word of digits that fits an id counts.
TEST(OutsideText, LastNumberIsAWholeWordOfDigits) {
  const struct {
    std::string text;
    int32_t number;
  } cases[] = {
      {"0.41 0.39 0.36 2/496 13071\n", 13071},
      {"4194304\n", 4194304},
      {"0.00 0.01 0.05 1/80 2147483647", 2147483647},
      {"0.00 0.01 0.05 1/80 2147483648\n", -1},
      {"0.00 0.01 0.05 1/80 99999999999999999999\n", -1},
      {"0.00 0.01 0.05 1/80 -13071\n", -1},
      {"0.00 0.01 0.05 1/80 13071x\n", -1},
      {"0.00 0.01 0.05 1/13071", -1},
      {"13071\n\n", -1},
      {"", -1},
  };
  for (const auto& c : cases) EXPECT_EQ(ProcessList::LastNumberOf(c.text), c.number) << c.text;
}

// Key files allow blanks around "=", and the desktop's own tools read such a line.
TEST(OutsideText, MimeAppsLineWithBlanksAroundTheEqualsSign) {
  const std::string text =
      "[Added Associations]\ntext/plain=wrong.desktop;\n"
      "[Default Applications]\n# comment\nimage/png=viewer.desktop\n"
      "text/plain = editor.desktop;other.desktop;\ntext/html\t=\tbrowser.desktop\n";
  using platform::LaunchServices;
  EXPECT_EQ(LaunchServices::MimeAppsEntries(text, "Default Applications", "text/plain"),
            (std::vector<std::string>{"editor.desktop", "other.desktop"}));
  EXPECT_EQ(LaunchServices::MimeAppsEntries(text, "Default Applications", "text/html"),
            (std::vector<std::string>{"browser.desktop"}));
  EXPECT_EQ(LaunchServices::MimeAppsEntries(text, "Default Applications", "image/png"),
            (std::vector<std::string>{"viewer.desktop"}));
  EXPECT_TRUE(LaunchServices::MimeAppsEntries(text, "Default Applications", "text").empty());
}

// A request over the limit is dropped whole: it stands as no request, and its tail is no
// request of its own.
TEST(OutsideText, OverlongRequestLineIsDroppedWhole) {
  const std::string text = std::string(300, 'x') + "reopen\nlauncher\n  reopen \r\n" + std::string(256, 'y') +
                           "\n" + std::string(257, 'z') + "\npartial";
  size_t used = 0;
  EXPECT_EQ(platform::detail::TakeRequestLines(text, 256, used),
            (std::vector<std::string>{"", "launcher", "reopen", std::string(256, 'y'), ""}));
  EXPECT_EQ(text.substr(used), "partial");
}

// Mount points are names whoever mounted chose; the kernel escapes only blank, tab, line
// feed and backslash, so the fields are split at blanks alone.
TEST(OutsideText, MountPointWithOtherWhiteSpace) {
  const std::vector<platform::MountEntry> table = platform::ParseMountInfo(
      "36 35 8:1 / / rw - ext4 /dev/sda1 rw\n"
      "37 36 0:50 /\v/ /home/u/a\rb\\040c rw,nosuid shared:9 - fuse.x me\fyou rw\n");
  ASSERT_EQ(table.size(), 2u);
  EXPECT_EQ(table[1].Root, "/\v/");
  EXPECT_EQ(table[1].MountPoint, "/home/u/a\rb c");
  EXPECT_EQ(table[1].Options, "rw,nosuid");
  EXPECT_EQ(table[1].FsType, "fuse.x");
  EXPECT_EQ(table[1].Source, "me\fyou");
}

TEST(OutsideText, OsReleaseNameLosesItsShellQuoting) {
  const struct {
    std::string text;
    std::string name;
  } cases[] = {
      {"NAME=x\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n", "Debian GNU/Linux 12 (bookworm)"},
      {"PRETTY_NAME=\"Say \\\"hi\\\" \\\\ \\$HOME \\`x\\` \\n\"\n", "Say \"hi\" \\ $HOME `x` \\n"},
      {"PRETTY_NAME='It \\\"s'\n", "It \\\"s"},
      {"PRETTY_NAME=Plain\n", "Plain"},
      {"ID=x\n", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::SystemInfo::PrettyNameOf(c.text), c.name) << c.text;
}

// The program's own drag of files arrives as the same paths, also for names that are no
// UTF-8 (QUrl's local file would have made another name of them).
TEST(OutsideText, DraggedFilesKeepTheirNameBytes) {
  const std::vector<std::string> paths = {"/tmp/caf\xE9.txt", "/tmp/plain name", "/tmp/\x82%41"};
  QMimeData mime;
  platform::detail::SetFileDragData(mime, paths);
  platform::detail::ListDropWants wants;
  wants.FileTypes.push_back({"any", {}, "", ""});
  platform::ListBoxDrop drop;
  ASSERT_TRUE(platform::detail::ReadListDrop(mime, wants, drop));
  EXPECT_EQ(drop.Files, paths);
}

// The portal's answers, carried over a real D-Bus connection (peer to peer) so that they
// are read as they arrive from the session bus.
class PortalAnswers : public ::testing::Test {
 protected:
  struct Receiver : QDBusVirtualObject {
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection&) override {
      results = qdbus_cast<QVariantMap>(message.arguments().value(1));
      return true;
    }
    std::optional<QVariantMap> results;
  };

  // The results map as the program receives it.
  QVariantMap Carried(const QVariantMap& results) {
    platform::detail::RegisterPortalTypes();
    receiver_.results.reset();
      QDBusServer server(QStringLiteral("unix:tmpdir=") + QDir::tempPath());
    QObject::connect(&server, &QDBusServer::newConnection, [this](const QDBusConnection& c) {
      QDBusConnection(c).registerVirtualObject(QStringLiteral("/answer"), &receiver_);
    });
    {
      QDBusConnection client = QDBusConnection::connectToPeer(server.address(), QStringLiteral("portal-answers"));
      QDBusMessage call = QDBusMessage::createMethodCall(QString(), QStringLiteral("/answer"),
                                                         QStringLiteral("org.freedesktop.portal.Request"),
                                                         QStringLiteral("Response"));
      call << 0u << results;
      EXPECT_TRUE(client.send(call));
      EXPECT_TRUE(testsupport::WaitUntil([&] { return receiver_.results.has_value(); }));
    }
    QDBusConnection::disconnectFromPeer(QStringLiteral("portal-answers"));
    return receiver_.results.value_or(QVariantMap());
  }

  Receiver receiver_;
};

TEST_F(PortalAnswers, OnlyThePortalsOwnFormGrantsTheShortcut) {
  platform::detail::PortalShortcut ours{QStringLiteral("show-launcher"), {}};
  QVariantMap asList{{QStringLiteral("shortcuts"), QVariant::fromValue(platform::detail::PortalShortcutList{ours})}};
  const QString id = ours.id;
  EXPECT_TRUE(platform::detail::GrantsShortcut(0, Carried(asList), id));
  EXPECT_FALSE(platform::detail::GrantsShortcut(1, Carried(asList), id));
  EXPECT_FALSE(platform::detail::GrantsShortcut(0, Carried(asList), QStringLiteral("show-launcher-CTRL-ALT-k")));
  // The same id as a dictionary's key: QtDBus would read it as the list.
  QVariantMap asDictionary{{QStringLiteral("shortcuts"), QVariantMap{{QStringLiteral("show-launcher"), QVariantMap()}}}};
  EXPECT_FALSE(platform::detail::GrantsShortcut(0, Carried(asDictionary), id));
}

// The desktop's words for the key it bound, against the trigger asked for: KDE writes a
// key as Qt names it, and lists every key it binds.
TEST(PortalAnswerText, TheKeyInForceIsReadFromTheDesktopsWords) {
  struct Row {
    const char* description;
    const char* trigger;
    bool same;
  } rows[] = {
      {"Ctrl+|", "CTRL+bar", true},
      {"Ctrl+Alt+K", "CTRL+ALT+k", true},
      {"Ctrl+Shift+K", "CTRL+SHIFT+k", true},
      {"Ctrl+Alt+!", "CTRL+ALT+exclam", true},
      {"Ctrl+Shift+F5", "CTRL+SHIFT+F5", true},
      {"Meta+Space", "LOGO+space", true},
      {"Meta+K, Ctrl+|", "CTRL+bar", true},
      {"Ctrl+Alt+J", "CTRL+ALT+k", false},
      {"Ctrl+|", "CTRL+ALT+k", false},
      {"Ctrl+K", "CTRL+SHIFT+k", false},
      // Words that name no key we read are not taken for another key.
      {"", "CTRL+bar", true},
      {"Hold the blue button", "CTRL+bar", true},
  };
  for (const Row& r : rows)
    EXPECT_EQ(platform::detail::DescribesTrigger(QString::fromUtf8(r.description), QString::fromUtf8(r.trigger)), r.same)
        << r.description << " / " << r.trigger;
}

TEST_F(PortalAnswers, SessionIsAnObjectPathOrNone) {
  const QString path = QStringLiteral("/org/freedesktop/portal/desktop/session/1_2/t");
  EXPECT_EQ(platform::detail::SessionPathOf(
                Carried({{QStringLiteral("session_handle"), QVariant::fromValue(QDBusObjectPath(path))}})),
            path);
  EXPECT_EQ(platform::detail::SessionPathOf(Carried({{QStringLiteral("session_handle"), path}})), path);
  EXPECT_EQ(platform::detail::SessionPathOf(Carried({{QStringLiteral("session_handle"), 26u}})), QString());
  EXPECT_EQ(platform::detail::SessionPathOf(Carried({{QStringLiteral("session_handle"), QStringLiteral("not/a path")}})),
            QString());
}

}  // namespace
