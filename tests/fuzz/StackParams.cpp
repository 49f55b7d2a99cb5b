// The stack entries of a bug report, in the framework's encoded form: the report is
// made from whatever an exception carried. Checks more than "no crash": every code
// gives at most one text, and an entry's header is "" or a routine header.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "core/StackCleaner.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const platform::Array<std::string> params = StackCleaner::ParseParams(text);
  FUZZ_CHECK(static_cast<size_t>(params.Count()) <= text.size(), "more texts than codes in " + fuzzcheck::Shown(text));

  const std::string header = StackCleaner::CleanMangledFunction(text);
  FUZZ_CHECK(header.empty() || header.rfind("Sub ", 0) == 0 || header.rfind("Function ", 0) == 0 ||
                 header.rfind("Event ", 0) == 0,
             "header " + fuzzcheck::Shown(header) + " of " + fuzzcheck::Shown(text));
  return 0;
}
