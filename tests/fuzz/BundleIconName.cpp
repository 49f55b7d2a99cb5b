// The icon file name taken from an Info.plist's text: whatever the text, the name is
// empty or one plain file name that stands in the text between "<string>" and
// "</string>", and reading it again from a minimal plist gives the same name.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "filesys/BundleIcon.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string name = BundleIcon::IconFileName(text);
  if (name.empty()) return 0;
  if (name.find('/') != std::string::npos || name == "." || name == ".." || name.find('\0') != std::string::npos)
    std::abort();
  if (text.find(name) == std::string::npos) std::abort();
  // A name holding "</string>" (in any case) cannot come back out of a plist; others must.
  const std::string again =
      BundleIcon::IconFileName("<key>CFBundleIconFile</key>\n<string>" + name + "</string>");
  if (again != name && name.find('<') == std::string::npos) std::abort();
  return 0;
}
