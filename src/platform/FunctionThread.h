#pragma once
// A worker thread whose body is a function, for work that needs no thread class of its
// own: New<FunctionThread>(body)->Run(). Finished tells when the body has ended, however
// it ended.
#include <atomic>
#include <functional>
#include <utility>

#include "platform/Thread.h"

namespace platform {

class FunctionThread : public Thread {
 public:
  explicit FunctionThread(std::function<void()> body) : body_(std::move(body)) {}

  bool Finished() const { return finished_; }

 protected:
  void Event_Run() override {
    struct Done {
      std::atomic<bool>& flag;
      ~Done() { flag = true; }
    } done{finished_};
    body_();
  }

 private:
  std::function<void()> body_;
  std::atomic<bool> finished_{false};
};

}  // namespace platform
