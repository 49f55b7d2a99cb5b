/*
 * Checks how a Notifier passes notifications to its receivers: in what order, how often, and what
 * happens when receivers come and go. A test Window logs each arrival and then keeps the method of
 * those it accepts, so reaching a receiver and being taken by it can be checked apart. The log is
 * declared before the windows, which hold a reference to it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/Notifier.h"
#include "core/SingleStringNotification.h"
#include "core/VariantNotification.h"

using platform::New;
using platform::Ref;

namespace {

struct Results {
  int32_t code = 0;
};

// Takes only a VariantNotification carrying Results with a non-zero code, as the
// receiving windows do, and records the order in which receivers are reached.
class Window : public Receiver {
 public:
  Window(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {}
  void HandleNotification(const Ref<Notification>& n) override {
    // Logged before any filtering, so that ignored notifications are counted too.
    log_.push_back(name_);
    auto v = n.As<VariantNotification>();
    if (!v) return;
    auto r = v->Content<Results>();
    if (r && r->code != 0) accepted.push_back(v->method);
    // Runs during delivery, which lets a test change the list of receivers in the middle of a
    // pass. It is skipped when the notification is not a VariantNotification.
    if (onNotify) onNotify();
  }
  std::vector<std::string> accepted;
  std::function<void()> onNotify;

 private:
  std::string name_;
  std::vector<std::string>& log_;
};

Ref<Notification> Answer(int32_t code, const std::string& method) {
  return New<VariantNotification>(New<Results>(Results{code}), nullptr, method, "");
}

}  // namespace

TEST(Notification, ConstructorsStoreTheirFields) {
  auto source = std::make_shared<int>(5);
  SingleStringNotification s("ShowInvisibles", source, "m", "k");
  EXPECT_EQ(s.mText, "ShowInvisibles");
  EXPECT_EQ(s.Source, source);
  EXPECT_EQ(s.method, "m");
  EXPECT_EQ(s.key, "k");
  VariantNotification v(New<std::string>("x"), nullptr, "AddApplication", "");
  EXPECT_EQ(*v.Content<std::string>(), "x");
  // Only the class it was sent as: anything else is nil, never a guess.
  EXPECT_TRUE(v.Content<Results>().IsNil());
  EXPECT_EQ(v.method, "AddApplication");
  EXPECT_EQ(v.Source, nullptr);
}

TEST(Notification, ReceiversReachedOnceInOrderAndOnlyWhileTheyExist) {
  std::vector<std::string> log;
  Notifier panel;
  panel.NotifyAll(Answer(1, "CopyItem"));  // no receivers: nothing happens
  Window a("a", log), b("b", log);
  panel.AddNotifier(a);
  panel.AddNotifier(b);
  // Added a second time on purpose; "a" must still appear only once in the log, at its first
  // place.
  panel.AddNotifier(a);
  {
    Window c("c", log);
    panel.AddNotifier(c);
    panel.NotifyAll(Answer(1, "CopyItem"));
  }
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c"}));
  log.clear();
  Window stranger("s", log);
  // Removing a receiver that was never added must do nothing.
  panel.RemoveNotifier(stranger);
  panel.RemoveNotifier(b);
  panel.NotifyAll(Answer(1, "MoveItem"));  // c is gone, b removed
  EXPECT_EQ(log, std::vector<std::string>{"a"});
  EXPECT_EQ(a.accepted, (std::vector<std::string>{"CopyItem", "MoveItem"}));
}

TEST(Notification, ReceiverAddedDuringDeliveryIsReachedInTheSamePass) {
  std::vector<std::string> log;
  Notifier panel;
  Window a("a", log), late("late", log);
  // The receiver is added again from inside its own delivery, so the walk over the receivers has
  // to cope with a list that grows meanwhile.
  a.onNotify = [&] { panel.AddNotifier(late); };
  panel.AddNotifier(a);
  panel.NotifyAll(Answer(1, "MakeAlias"));
  EXPECT_EQ(log, (std::vector<std::string>{"a", "late"}));
}

TEST(Notification, ReceiversIgnoreWhatTheyDoNotTake) {
  std::vector<std::string> log;
  Notifier panel;
  Window a("a", log);
  panel.AddNotifier(a);
  panel.NotifyAll(New<SingleStringNotification>("ShowAllTypes", nullptr, "", ""));
  panel.NotifyAll(Answer(0, "CopyItem"));  // cancelled
  panel.NotifyAll(New<VariantNotification>(New<std::string>("not a record"), nullptr, "CopyItem", ""));
  // All three reached the window and none was accepted: one is of another class, one has code 0,
  // and one carries a string instead of Results.
  EXPECT_EQ(log.size(), 3u);
  EXPECT_TRUE(a.accepted.empty());
}
