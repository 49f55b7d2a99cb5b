#include "core/Globals_CopyNames.h"

#include "core/Guard.h"
#include "core/TLFAlertAskConfirmMethods.h"
#include "core/Utilities_Conversions.h"
#include "platform/PrivateFolder.h"
#include "platform/SpecialFolder.h"
#include "platform/Text.h"

namespace Globals {

namespace {

// The text after the last dot, when it has at least two characters and the name does not
// begin with a dot; otherwise empty.
std::string NameExtension(const std::string& name) {
  if (name.empty() || name[0] == '.') return {};
  size_t dot = name.rfind('.');
  if (dot == std::string::npos || name.size() - dot - 1 < 2) return {};
  return name.substr(dot + 1);
}

bool EndsWithCopy(const std::string& base) { return platform::TextEquals(platform::Right(base, 4), "copy"); }

// One more than the whole part of the number `run` (digits and dots) starts with, in
// decimal without leading zeros. Done on the digits themselves, so no run is too long.
std::string NextNumber(const std::string& run) {
  std::string digits = run.substr(0, run.find('.'));
  size_t first = digits.find_first_not_of('0');
  digits = first == std::string::npos ? "0" : digits.substr(first);
  for (size_t i = digits.size(); i-- > 0;) {
    if (digits[i] != '9') {
      ++digits[i];
      return digits;
    }
    digits[i] = '0';
  }
  return "1" + digits;
}

std::string NextCopyName(const std::string& name) {
  std::string extension = NameExtension(name);
  std::string base = name;
  std::string suffix;
  if (!extension.empty()) {
    base = name.substr(0, name.size() - extension.size() - 1);
    suffix = "." + extension;
  }
  if (EndsWithCopy(base)) {
    base += " 1";
  } else if (!base.empty() && Utilities::IsNumber(base.substr(base.size() - 1))) {
    // The whole run of digits and dots at the end, at most the whole base.
    size_t start = base.size();
    while (start > 0 && Utilities::IsNumber(base.substr(start - 1, 1))) --start;
    base = base.substr(0, start) + NextNumber(base.substr(start));
  } else {
    base += " copy";
  }
  return base + suffix;
}

}  // namespace

std::string MakeCopyName(const platform::FolderItem& item) {
  return Guarded("Globals.MakeCopyName", [&] { return NextCopyName(item.Name()); });
}

std::string MakeCopyName(const std::string& name) {
  return Guarded("Globals.MakeCopyName", [&] { return NextCopyName(name); });
}

platform::FolderItem GetTLFTrashFolder() {
  return Guarded("Globals.GetTLFTrashFolder", [] {
    platform::FolderItem temporary = platform::SpecialFolder::Temporary();
    if (temporary.IsNil()) throw platform::NilObjectException("no folder for temporary items");
    platform::FolderItem trash = temporary.TrueChild("TLFTrash");
    return platform::MakePrivateFolder(trash) ? trash : platform::FolderItem();
  });
}

}  // namespace Globals
