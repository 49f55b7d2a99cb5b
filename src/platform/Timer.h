#pragma once
// A timer that fires on the GUI thread, with the framework's modes: off, once, or
// repeatedly every Period milliseconds. Setting Mode or Period, or calling Reset, starts the
// countdown again. A single timer turns itself off before its action runs; a repeating one
// counts its next period from the end of the action, so ticks never overlap, even when the
// action runs a modal dialog. Each firing runs through Dispatch. A timer may be destroyed
// (or its last Ref dropped) from inside its own action.
//
// The action is either an override of Event_Action or a function put into Action.
#include <cstdint>
#include <functional>
#include <memory>

namespace platform {

namespace detail {
class TimerDriver;
}

class Timer {
 public:
  enum TimerMode : int32_t { ModeOff = 0, ModeSingle = 1, ModeMultiple = 2 };

  // A property of the timer that restarts it when set, read like a plain number.
  class Setting {
   public:
    operator int32_t() const { return value_; }
    Setting& operator=(int32_t value);
    Setting& operator=(const Setting& other) { return *this = static_cast<int32_t>(other); }
    Setting(const Setting&) = delete;

   private:
    friend class Timer;
    Setting(Timer& owner, int32_t value) : owner_(owner), value_(value) {}
    Timer& owner_;
    int32_t value_;
  };

  Timer();
  virtual ~Timer();
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

  // ModeOff, ModeSingle or ModeMultiple; another value counts as off.
  Setting Mode{*this, ModeOff};
  // Milliseconds between firings; values below 1 count as 1.
  Setting Period{*this, 1000};
  // Starts the countdown of the current period again; nothing while the timer is off.
  void Reset();

  // The member-handler style action, run by the default Event_Action.
  std::function<void()> Action;

 protected:
  virtual void Event_Action();

 private:
  friend class detail::TimerDriver;
  void Restart();
  void Fire();

  std::unique_ptr<detail::TimerDriver> driver_;
  std::shared_ptr<bool> alive_;
  bool firing_ = false;
  bool restartedWhileFiring_ = false;
};

}  // namespace platform
