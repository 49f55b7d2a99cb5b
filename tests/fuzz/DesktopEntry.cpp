// Desktop entries from arbitrary bytes: every value can be asked for; the Exec line splits
// into arguments that, quoted again, split to the same arguments; and a file handed to
// the command arrives as whole arguments, never cut up or run together with the line's
// own text in a way that splits it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "platform/DesktopEntry.h"

namespace {

std::string Shown(const std::vector<std::string>& args) {
  std::string out;
  for (const auto& a : args) out += "[" + fuzzcheck::Shown(a) + "] ";
  return out;
}

// A file name made to be noticed: blanks, quotes and shell characters in it.
const std::string kFile = "/tmp/FILE-MARK a\"b'c;$(d)`e`\\f%g";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::optional<platform::DesktopEntry> entry = platform::DesktopEntry::Parse(text, "/fuzz/entry.desktop");
  if (!entry) return 0;

  (void)entry->Type();
  (void)entry->Name("de_CH.UTF-8");
  (void)entry->Name("C");
  (void)entry->Icon();
  (void)entry->Terminal();
  (void)entry->ShownInMenus();
  (void)entry->MimeTypes();
  (void)entry->Categories();

  std::vector<std::string> args;
  const bool splits = platform::DesktopEntry::SplitExec(entry->Exec(), args);
  if (splits) {
    std::string requoted;
    for (const std::string& a : args) requoted += (requoted.empty() ? "" : " ") + fuzzcheck::DoubleQuoted(a);
    std::vector<std::string> again;
    FUZZ_CHECK(platform::DesktopEntry::SplitExec(requoted, again), "quoted arguments do not split: " + requoted);
    FUZZ_CHECK(again == args, Shown(args) + "then " + Shown(again));
  }

  // The entry's own texts, which the command brings in (%c, %i), must not spell the mark.
  for (const std::string& own : {text, entry->Exec(), entry->Icon(), entry->Name(), entry->Name("C")})
    if (own.find("MARK") != std::string::npos) return 0;
  for (const auto& command : entry->Commands({kFile, kFile + "2"})) {
    for (const std::string& arg : command) {
      // Any part of the file's name in an argument comes with the whole of it.
      if (arg.find("FILE-MARK") != std::string::npos)
        FUZZ_CHECK(arg.find(kFile) != std::string::npos, "a file name was cut up: " + Shown(command));
    }
  }
  return 0;
}
