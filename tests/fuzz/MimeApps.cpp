// mimeapps.list, which the user, the desktop and any program the user runs may write.
// Checks more than "no crash": a group written by the key-file rules (blanks around "="
// are allowed), after and before any other text, gives back exactly the desktop ids it
// names, and no id read from any text is empty or holds a ";".
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "platform/LaunchServices.h"

namespace {

const char* const kGroups[] = {"Default Applications", "Added Associations", "Removed Associations"};


// A desktop id as a file name gives it: no ";", no line end, no blank at either end.
std::string Id(FuzzedDataProvider& in) {
  std::string id;
  for (char c : in.ConsumeRandomLengthString(40))
    if (c != ';' && c != '\n' && c != '\0' && c != '\r') id += c;
  while (!id.empty() && (id.front() == ' ' || id.front() == '\t')) id.erase(0, 1);
  while (!id.empty() && (id.back() == ' ' || id.back() == '\t')) id.pop_back();
  return id.empty() ? "x.desktop" : id;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  const char* group = kGroups[in.ConsumeIntegralInRange(0, 2)];
  const char* blankBefore = in.ConsumeBool() ? " " : "";
  const char* blankAfter = in.ConsumeBool() ? " " : "";
  std::vector<std::string> ids(in.ConsumeIntegralInRange(1, 4));
  for (std::string& id : ids) id = Id(in);
  const std::string after = in.ConsumeRandomLengthString(512);
  const std::string before = in.ConsumeRemainingBytesAsString();

  for (const char* g : kGroups)
    for (const std::string& id : platform::LaunchServices::MimeAppsEntries(before, g, "text/plain"))
      FUZZ_CHECK(!id.empty() && id.find(';') == std::string::npos, "id " + fuzzcheck::Shown(id));

  // A type the other text does not name, so that only the written line can answer.
  std::string type = "application/x-fuzz";
  while (before.find(type) != std::string::npos || after.find(type) != std::string::npos) type += "x";
  std::string line = type + blankBefore + "=" + blankAfter;
  for (const std::string& id : ids) line += id + ";";
  const std::string text = before + "\n[" + group + "]\n" + line + "\n" + after;
  const std::vector<std::string> read = platform::LaunchServices::MimeAppsEntries(text, group, type);
  FUZZ_CHECK(read == ids, fuzzcheck::Listed(read) + " from " + fuzzcheck::Shown(line));
  return 0;
}
