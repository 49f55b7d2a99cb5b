// Calls to desktop services over D-Bus never wait on the GUI thread: a private session
// bus started by the test, a fake file manager and notification service on it that answer,
// fail or never answer, and what the program does in each case.
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QDesktopServices>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <cstdlib>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "support/PrivateBus.h"
#include "support/Timing.h"
#include "platform/DesktopNotification.h"
#include "platform/FileManager.h"

namespace {

using platform::FileManager;

// The default limit of 20 s must be longer than the time-out after which Reveal opens the folder,
// because the hung-peer test sits through that time-out here.
bool WaitFor(const std::function<bool()>& done, int ms = 20000) { return testsupport::WaitUntil(done, ms); }

// A service object on the bus: keeps every call it gets and answers as it is told.
class FakePeer : public QDBusVirtualObject {
 public:
  // Never still records the call and reports it as handled, so the caller is left waiting without
  // even an error.
  enum class Answer { Reply, Error, Never };
  explicit FakePeer(QDBusConnection bus) : bus_(bus) {}

  // Read anew for each message, so a test may set it after Serve, as long as the call has not
  // arrived yet.
  Answer answer = Answer::Reply;
  QVariantList replyArgs;

  // The call is recorded before it is answered, so a test that has seen the effect of an answer
  // can already find the call through Last.
  bool handleMessage(const QDBusMessage& message, const QDBusConnection&) override {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      calls_.push_back(message);
    }
    if (answer == Answer::Reply) bus_.send(message.createReply(replyArgs));
    if (answer == Answer::Error) bus_.send(message.createErrorReply("org.example.Failed", "no"));
    // True tells QtDBus that the message is dealt with. With false it would send an error reply of
    // its own, and Never would behave like Error.
    return true;
  }
  QString introspect(const QString&) const override { return {}; }

  std::vector<QDBusMessage> Calls() {
    std::lock_guard<std::mutex> lock(mutex_);
    return calls_;
  }
  // Searches from the newest call back, so a repeated member gives its latest call. The result is
  // a copy that stays valid while more calls come in, and nullopt lets WaitFor poll for a call
  // that has not arrived.
  std::optional<QDBusMessage> Last(const QString& member) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto it = calls_.rbegin(); it != calls_.rend(); ++it)
      if (it->member() == member) return *it;
    return std::nullopt;
  }

 private:
  QDBusConnection bus_;
  std::mutex mutex_;
  std::vector<QDBusMessage> calls_;
};

// Stands in for the desktop's folder opener, so that the fallback opens nothing real.
class OpenedUrls : public QObject {
  Q_OBJECT
 public:
  std::vector<QUrl> urls;
 public slots:
  // Found by its name, the string "open" given to setUrlHandler in SetUp, so it must stay a slot
  // taking one QUrl, and a rename has to be made in both places.
  void open(const QUrl& url) { urls.push_back(url); }
};

// Each test gets a bus daemon of its own. SetUp starts it, points the session bus variable at it
// and connects the peer side; a test then calls Serve before the code that looks for the service.
// TearDown undoes this in an order that matters.
class DBusCalls : public ::testing::Test {
 protected:
  void SetUp() override {
    daemon_.start("dbus-daemon", testsupport::PrivateBusArguments());
    if (!daemon_.waitForStarted(5000)) GTEST_SKIP() << "dbus-daemon is not installed";
    // The address line is also the sign that the daemon is up, so nothing tries to connect before
    // it is there.
    ASSERT_TRUE(WaitFor([&] { return daemon_.canReadLine(); }, 10000)) << "the bus gives no address";
    address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
    // An unset variable and an empty one are kept apart: nullopt makes TearDown unset it again.
    // The text is copied because setenv may invalidate the pointer from getenv.
    const char* before = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    saved_ = before ? std::optional<std::string>(before) : std::nullopt;
    ::setenv("DBUS_SESSION_BUS_ADDRESS", address_.toUtf8().constData(), 1);
    // The connection's name is a key: TearDown disconnects by it, and the last test uses it to get
    // this same connection back.
    peerBus_ = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address_, "fake-peer"));
    ASSERT_TRUE(peerBus_->isConnected());
    QDesktopServices::setUrlHandler("file", &opened, "open");
  }
  void TearDown() override {
    QDesktopServices::unsetUrlHandler("file");
    // The peers go first, while their connection still exists. Each holds a handle to it, and
    // QtDBus closes a connection only when the last handle is gone.
    peers_.clear();
    if (peerBus_) {
      peerBus_.reset();
      QDBusConnection::disconnectFromBus("fake-peer");
    }
    if (saved_) ::setenv("DBUS_SESSION_BUS_ADDRESS", saved_->c_str(), 1);
    else ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    if (daemon_.state() != QProcess::NotRunning) {
      daemon_.kill();
      daemon_.waitForFinished(5000);
    }
  }

  // Peers are held by pointer, so the returned reference stays valid when a later Serve makes the
  // vector grow. The checks are EXPECT because ASSERT cannot be used in a function that returns a
  // value.
  FakePeer& Serve(const QString& service, const QString& path) {
    peers_.push_back(std::make_unique<FakePeer>(*peerBus_));
    EXPECT_TRUE(peerBus_->registerService(service));
    EXPECT_TRUE(peerBus_->registerVirtualObject(path, peers_.back().get()));
    return *peers_.back();
  }
  FakePeer& FileManager1() { return Serve("org.freedesktop.FileManager1", "/org/freedesktop/FileManager1"); }

  OpenedUrls opened;

 private:
  QProcess daemon_;
  QString address_;
  std::optional<std::string> saved_;
  std::unique_ptr<QDBusConnection> peerBus_;
  std::vector<std::unique_ptr<FakePeer>> peers_;
};

TEST_F(DBusCalls, AFileManagerThatAnswersShowsTheItemsAndNoFolderOpens) {
  FakePeer& fm = FileManager1();
  std::optional<FileManager::RevealedBy> by;
  // A name that is not UTF-8 reaches the file manager as its own bytes, percent-encoded.
  ASSERT_TRUE(FileManager::Reveal({"/tmp/a b", "/tmp/c", "/tmp/bad\xffname.txt", "/tmp/caf\xc3\xa9"},
                                  [&](FileManager::RevealedBy r) { by = r; }));
  ASSERT_TRUE(WaitFor([&] { return by.has_value(); }));
  EXPECT_EQ(*by, FileManager::RevealedBy::FileManager);
  const auto call = fm.Last("ShowItems");
  ASSERT_TRUE(call.has_value());
  EXPECT_EQ(call->interface(), "org.freedesktop.FileManager1");
  // The second argument is the interface's startup id; just its presence is checked.
  ASSERT_EQ(call->arguments().size(), 2);
  // The order of the paths is kept. The space becomes %20, the lone byte 0xff becomes %FF, and the
  // two UTF-8 bytes of the accented letter become %C3%A9.
  EXPECT_EQ(call->arguments()[0].toStringList(), (QStringList{"file:///tmp/a%20b", "file:///tmp/c",
                                                              "file:///tmp/bad%FFname.txt", "file:///tmp/caf%C3%A9"}));
  EXPECT_TRUE(opened.urls.empty());
}

// A hung file manager: Reveal returns at once, the event loop goes on, and after the
// time-out the folder opens instead.
TEST_F(DBusCalls, AFileManagerThatNeverAnswersCostsTheWindowNothingAndTheFolderOpens) {
  FakePeer& fm = FileManager1();
  fm.answer = FakePeer::Answer::Never;
  std::optional<FileManager::RevealedBy> by;
  ASSERT_TRUE(FileManager::Reveal({"/tmp/some folder/item"}, [&](FileManager::RevealedBy r) { by = r; }));
  EXPECT_FALSE(by.has_value()) << "nothing is decided inside the call";
  bool loopRan = false;
  // A zero timer fires as soon as the event loop gets a turn, so loopRan with no result yet shows
  // that the wait for the peer does not hold up the loop.
  QTimer::singleShot(0, [&] { loopRan = true; });
  ASSERT_TRUE(WaitFor([&] { return loopRan; }));
  EXPECT_FALSE(by.has_value()) << "the event loop runs while the peer keeps silent";
  ASSERT_TRUE(WaitFor([&] { return by.has_value(); }));
  EXPECT_EQ(*by, FileManager::RevealedBy::Folder);
  ASSERT_EQ(opened.urls.size(), 1u);
  EXPECT_EQ(opened.urls[0], QUrl::fromLocalFile("/tmp/some folder"));
  // Proves that the call reached the peer, so the folder opened because of the silence and not
  // because the service was missing.
  EXPECT_TRUE(fm.Last("ShowItems").has_value());
}

TEST_F(DBusCalls, AFailingOrMissingFileManagerOpensTheFolder) {
  // The missing case has to run first: once FileManager1 has registered the name, it stays on the
  // bus until TearDown.
  for (bool present : {false, true}) {
    SCOPED_TRACE(present ? "failing" : "missing");
    opened.urls.clear();
    if (present) FileManager1().answer = FakePeer::Answer::Error;
    std::optional<FileManager::RevealedBy> by;
    ASSERT_TRUE(FileManager::Reveal({"/srv/x/y"}, [&](FileManager::RevealedBy r) { by = r; }));
    ASSERT_TRUE(WaitFor([&] { return by.has_value(); }));
    EXPECT_EQ(*by, FileManager::RevealedBy::Folder);
    ASSERT_EQ(opened.urls.size(), 1u);
    EXPECT_EQ(opened.urls[0], QUrl::fromLocalFile("/srv/x"));
  }
}

TEST_F(DBusCalls, ANoticeIsShownWithTheServicesNumberAndWithdrawnByIt) {
  FakePeer& svc = Serve("org.freedesktop.Notifications", "/org/freedesktop/Notifications");
  // The Notify reply carries an unsigned 32-bit number. A plain int in the QVariant would go over
  // the bus as a different D-Bus type.
  svc.replyArgs = {QVariant::fromValue<uint32_t>(42)};
  {
    platform::DesktopNotification notice;
    ASSERT_TRUE(notice.Show("Tallowfen", "wants you"));
    ASSERT_TRUE(WaitFor([&] { return notice.Shown(); }));
    const auto notify = svc.Last("Notify");
    ASSERT_TRUE(notify.has_value());
    // Notify takes eight arguments by the notification specification: index 0 is the application's
    // name, 3 the summary and 4 the body.
    ASSERT_EQ(notify->arguments().size(), 8);
    EXPECT_EQ(notify->arguments()[0].toString(), "Tallowfen");
    EXPECT_EQ(notify->arguments()[3].toString(), "Tallowfen");
    EXPECT_EQ(notify->arguments()[4].toString(), "wants you");
  }  // withdrawn as it goes
  ASSERT_TRUE(WaitFor([&] { return svc.Last("CloseNotification").has_value(); }));
  EXPECT_EQ(svc.Last("CloseNotification")->arguments().value(0).toUInt(), 42u);
}

// Withdrawn while the service has not answered yet: the notice is closed once its number
// is known, so nothing is left in the notification area.
TEST_F(DBusCalls, ANoticeWithdrawnBeforeTheServiceAnswersIsClosedWhenItDoes) {
  FakePeer& svc = Serve("org.freedesktop.Notifications", "/org/freedesktop/Notifications");
  svc.answer = FakePeer::Answer::Never;
  auto notice = std::make_unique<platform::DesktopNotification>();
  ASSERT_TRUE(notice->Show("Tallowfen", "wants you"));
  // Without this wait the peer might not hold the Notify call yet, and there would be no message
  // to answer below.
  ASSERT_TRUE(WaitFor([&] { return svc.Last("Notify").has_value(); }));
  notice.reset();
  // Now the service answers the Notify call it kept.
  const QDBusMessage notify = *svc.Last("Notify");
  // A kept message still knows its sender and serial number, so a reply made from it long
  // afterwards reaches the right call. The 7 appears nowhere else, so a close with 7 must have
  // taken it from this late reply.
  QDBusConnection("fake-peer").send(notify.createReply(QVariantList{QVariant::fromValue<uint32_t>(7)}));
  ASSERT_TRUE(WaitFor([&] { return svc.Last("CloseNotification").has_value(); }));
  EXPECT_EQ(svc.Last("CloseNotification")->arguments().value(0).toUInt(), 7u);
}

}  // namespace

#include "DBusCallsTest.moc"
