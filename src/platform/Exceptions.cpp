/*
 * Records the call stack as raw addresses when an exception is built and turns them into names
 * only when Stack is called, so throwing stays cheaper. CurrentException converts whatever is
 * being handled into a shared framework exception.
 */
#include "platform/Exceptions.h"

#include <cxxabi.h>
#include <execinfo.h>

#include <cstdlib>
#include <new>
#include <stdexcept>

namespace platform {

RuntimeException::RuntimeException(std::string message, int32_t errorNumber)
    : Message(std::move(message)), ErrorNumber(errorNumber) {
  void* buffer[64];
  int n = ::backtrace(buffer, 64);
  // Skip this constructor's own frame.
  frames_.assign(buffer + (n > 1 ? 1 : 0), buffer + n);
}

namespace {
// backtrace_symbols gives "binary(mangled+0x12) [0x...]"; keep the demangled name where
// there is one, else the whole text.
std::string Demangle(const char* symbol) {
  std::string text(symbol);
  auto open = text.find('(');
  auto plus = text.find('+', open == std::string::npos ? 0 : open);
  // Without a name between the bracket and the plus, as in "app(+0x12)", the whole text is kept.
  // "app(_Z3foov+0x12)" gives "_Z3foov", then "foo()".
  if (open == std::string::npos || plus == std::string::npos || plus == open + 1) return text;
  std::string mangled = text.substr(open + 1, plus - open - 1);
  int status = 0;
  char* demangled = abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status);
  // Plain C names such as main do not demangle and are returned as they are.
  if (status != 0 || !demangled) return mangled;
  std::string result(demangled);
  std::free(demangled);
  return result;
}
}  // namespace

std::vector<std::string> RuntimeException::Stack() const {
  std::vector<std::string> out;
  if (frames_.empty()) return out;
  char** symbols = ::backtrace_symbols(frames_.data(), static_cast<int>(frames_.size()));
  if (!symbols) return out;
  for (size_t i = 0; i < frames_.size(); ++i) out.push_back(Demangle(symbols[i]));
  // The strings lie in the same block as the array, so one free releases them all.
  std::free(symbols);
  return out;
}

std::shared_ptr<RuntimeException> CurrentException() {
  try {
    // Rethrows to sort by type; outside a catch block this would terminate the program. Derived
    // classes must stay ahead of std::exception, which would otherwise take them.
    throw;
  } catch (const RuntimeException& e) {
    return e.Clone();
  } catch (const std::bad_alloc&) {
    return std::make_shared<OutOfMemoryException>("out of memory");
  } catch (const std::out_of_range& e) {
    return std::make_shared<OutOfBoundsException>(e.what());
  } catch (const std::exception& e) {
    return std::make_shared<RuntimeException>(e.what());
  } catch (...) {
    return std::make_shared<RuntimeException>("unknown exception");
  }
}

}  // namespace platform
