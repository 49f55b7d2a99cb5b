#pragma once
// The framework's exception classes. Every failure the layer raises is one of these, so
// the program's error guard and its kind table can tell them apart by class.
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class RuntimeException : public std::exception {
 public:
  explicit RuntimeException(std::string message = {}, int32_t errorNumber = 0);
  ~RuntimeException() override = default;

  const char* what() const noexcept override { return Message.c_str(); }

  // The call stack where the exception was made, one demangled frame per entry,
  // innermost first.
  std::vector<std::string> Stack() const;

  // A copy of the same dynamic class, for keeping an exception beyond its unwinding.
  virtual std::shared_ptr<RuntimeException> Clone() const {
    return std::make_shared<RuntimeException>(*this);
  }
  virtual const char* ClassName() const { return "RuntimeException"; }

  std::string Message;
  int32_t ErrorNumber = 0;

 private:
  std::vector<void*> frames_;
};

// Defines an exception class of the framework deriving from `Base`.
#define PLATFORM_EXCEPTION(Name, Base)                                     \
  class Name : public Base {                                               \
   public:                                                                 \
    using Base::Base;                                                      \
    std::shared_ptr<RuntimeException> Clone() const override {             \
      return std::make_shared<Name>(*this);                                \
    }                                                                      \
    const char* ClassName() const override { return #Name; }               \
  };

PLATFORM_EXCEPTION(OutOfMemoryException, RuntimeException)
PLATFORM_EXCEPTION(NilObjectException, RuntimeException)
PLATFORM_EXCEPTION(OutOfBoundsException, RuntimeException)
PLATFORM_EXCEPTION(IllegalCastException, RuntimeException)
PLATFORM_EXCEPTION(TypeMismatchException, RuntimeException)
PLATFORM_EXCEPTION(StackOverflowException, RuntimeException)
PLATFORM_EXCEPTION(KeyNotFoundException, RuntimeException)
PLATFORM_EXCEPTION(UnsupportedFormatException, RuntimeException)
PLATFORM_EXCEPTION(InvalidParentException, RuntimeException)
PLATFORM_EXCEPTION(RegExException, RuntimeException)
PLATFORM_EXCEPTION(ShellNotAvailableException, RuntimeException)
PLATFORM_EXCEPTION(ShellNotRunningException, RuntimeException)
PLATFORM_EXCEPTION(ThreadAlreadyRunningException, RuntimeException)
PLATFORM_EXCEPTION(XmlException, RuntimeException)
PLATFORM_EXCEPTION(XmlDomException, RuntimeException)
PLATFORM_EXCEPTION(XmlReaderException, RuntimeException)
PLATFORM_EXCEPTION(IOException, RuntimeException)
// Raised to end the current operation when the application quits.
PLATFORM_EXCEPTION(EndException, RuntimeException)
// Raised inside a thread's body to end that thread.
PLATFORM_EXCEPTION(ThreadEndException, RuntimeException)
PLATFORM_EXCEPTION(FunctionNotFoundException, RuntimeException)
PLATFORM_EXCEPTION(ServiceNotAvailableException, RuntimeException)
PLATFORM_EXCEPTION(IllegalLockingException, RuntimeException)

// The exception being handled now (inside a catch block) as a framework exception:
// framework exceptions are copied as they are; std::bad_alloc becomes
// OutOfMemoryException, std::out_of_range OutOfBoundsException, any other exception a
// plain RuntimeException carrying its message.
std::shared_ptr<RuntimeException> CurrentException();

}  // namespace platform
