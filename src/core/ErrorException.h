#pragma once
// The program's own exception: the history of the guarded operations an exception
// passed through on its way out, with the exception that started it.
#include <memory>
#include <string>

#include "platform/Exceptions.h"
#include "platform/Ref.h"

class ErrorException : public platform::RuntimeException {
 public:
  ErrorException() = default;
  // Starts the history with `tag` and keeps `e` as the exception that started it.
  ErrorException(platform::Ref<platform::RuntimeException> e, const std::string& tag);

  // Location tags, one per entry, each followed by a carriage return; innermost first.
  std::string Where;
  // The exception that the first guard caught; never itself an ErrorException.
  platform::Ref<platform::RuntimeException> type;

  void AddToHistory(const std::string& tag);
  // The kind name of `type`, empty when it has none.
  std::string ErrorType() const;

  // The kind name of an exception of the framework: the first class of the kind table
  // that `e` is an instance of, or empty.
  static std::string KindName(const platform::RuntimeException* e);

  std::shared_ptr<platform::RuntimeException> Clone() const override {
    return std::make_shared<ErrorException>(*this);
  }
  const char* ClassName() const override { return "ErrorException"; }
};
