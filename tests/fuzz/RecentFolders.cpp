// The recent search folders file read from arbitrary bytes: the entries are taken out of
// the file as the reader does (first list, at most twelve, no repeats), and the file
// written for them gives back the same entries. (Whether each folder still exists is a
// question for the file system, not for the reader, and is left out.)
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "core/Prefs.h"
#include "core/XMLExtensions.h"
#include "platform/Base64.h"
#include "platform/Exceptions.h"
#include "platform/XmlDocument.h"

namespace {

bool EntriesOf(const std::string& text, std::vector<std::string>& out) {
  out.clear();
  auto doc = platform::New<platform::XmlDocument>();
  try {
    doc->LoadXml(text);
  } catch (platform::XmlException&) {
    return false;
  }
  const platform::Ref<platform::XmlNode> root = doc->FirstChild();
  if (root.IsNil()) return false;
  const platform::Array<platform::Ref<platform::XmlNode>> lists = root->XQL("SearchString");
  if (lists.Empty()) return true;
  const platform::XmlNode& list = *lists(0);
  for (int32_t i = 0; i < Prefs::kMaxSearchTargets && i < list.ChildCount(); ++i) {
    const std::string entry = XMLExtensions::NodesToString(*list.Child(i), false);
    const std::string candidate = platform::DecodeBase64(Prefs::ParseSearchString(entry));
    if (candidate.empty()) continue;
    bool repeated = false;
    for (const std::string& e : out) repeated = repeated || e == candidate;
    if (!repeated) out.push_back(candidate);
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> entries;
  if (!EntriesOf(std::string(reinterpret_cast<const char*>(data), size), entries)) return 0;
  FUZZ_CHECK(entries.size() <= static_cast<size_t>(Prefs::kMaxSearchTargets), "too many entries");

  Prefs::SearchTargets.Clear();
  for (const std::string& e : entries) Prefs::SearchTargets.Append(e);
  const std::string written = Prefs::SearchPrefsFileText();
  std::vector<std::string> again;
  FUZZ_CHECK(EntriesOf(written, again), "the written file does not read:\n" + fuzzcheck::Shown(written));
  FUZZ_CHECK(again == entries, "entries differ after writing:\n" + fuzzcheck::Shown(written));

  // One more entry at the front, as a search adds it, keeps the list within bounds.
  Prefs::AddSearchTarget(std::string(reinterpret_cast<const char*>(data), size > 8 ? 8 : size) + "!");
  FUZZ_CHECK(Prefs::SearchTargets.Count() <= Prefs::kMaxSearchTargets, "the list grew past its bound");
  return 0;
}
