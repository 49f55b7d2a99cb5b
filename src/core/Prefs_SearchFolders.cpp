// The finder's recent search folders and their file (XML of our own, despite the name).
#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "core/AppServices.h"
#include "core/Guard.h"
#include "core/KeptAside.h"
#include "core/Prefs.h"
#include "core/Utilities_Volumes.h"
#include "core/XMLExtensions.h"
#include "platform/AliasRecord.h"
#include "platform/AtomicFile.h"
#include "platform/Base64.h"
#include "platform/BinaryStream.h"
#include "platform/SpecialFolder.h"
#include "platform/Text.h"
#include "platform/XmlDocument.h"

namespace Prefs {

namespace {

using platform::Ref;
using platform::XmlDocument;
using platform::XmlNode;

const char kSearchPrefsFileName[] = "com.Corvistone.TallowfenSearch.plist";

bool Quitting() { return App()->isQuitting; }

// Set when the file is there but cannot be opened or read (a folder, a FIFO or a device
// in its place, no read permission, far too large): the list starts empty and the file is left as it is for this run,
// so that what it holds is not replaced by the empty list.
bool g_fileUnreadable = false;
// Where this run's read kept a file that did not parse.
std::string g_keptCopy;

// The whole list is read at start-up on the GUI thread: the searches for moved folders
// share this much time between them, however many entries the file holds.
constexpr auto kResolveAllTime = std::chrono::milliseconds(500);

// Whether a saved reference still leads to a folder on a mounted volume. A folder that is
// no longer at its path is looked for only until `deadline`.
bool IsAvailableFolder(const std::string& saveInfo, std::chrono::steady_clock::time_point deadline) {
  if (!Utilities::FolderItemAvailable(saveInfo)) return false;
  const platform::FolderItem item = platform::GetFolderItemFromSaveInfo(saveInfo, deadline);
  return !item.IsNil() && item.Exists() && item.Directory();
}

void ReadSearchPrefsBody() {
  if (Quitting()) return;
  const platform::FolderItem file = GetSearchPrefFile();
  g_fileUnreadable = false;
  g_keptCopy.clear();
  if (file.IsNil() || !file.Exists()) return;
  bool damaged = false;
  const std::optional<std::vector<std::string>> saved = ReadSearchFile(file, damaged);
  SearchTargets.Clear();
  if (!saved) {
    g_fileUnreadable = true;
    return;
  }
  if (damaged) {
    // A list written at quit must not take the place of the folders a damaged file
    // still holds: the file goes aside, or stays as it is when it cannot be moved.
    g_keptCopy = KeepAside(file);
    g_fileUnreadable = g_keptCopy.empty();
    return;
  }
  const auto deadline = std::chrono::steady_clock::now() + kResolveAllTime;
  for (const std::string& candidate : *saved)
    if (IsAvailableFolder(candidate, deadline)) SearchTargets.Append(candidate);
}

}  // namespace

std::optional<std::vector<std::string>> ReadSearchFile(const platform::FolderItem& file, bool& damaged) {
  damaged = false;
  const std::optional<std::string> text = platform::ReadWholeFile(file, kSearchFileCap);
  if (!text) return std::nullopt;
  std::vector<std::string> saved;
  if (text->empty()) return saved;
  auto doc = platform::New<XmlDocument>();
  try {
    doc->LoadXml(*text);
  } catch (platform::XmlException&) {
    damaged = true;
    return saved;
  }
  const Ref<XmlNode> root = doc->FirstChild();
  if (root.IsNil()) return saved;
  const platform::Array<Ref<XmlNode>> lists = root->XQL("SearchString");
  if (lists.Empty()) return saved;
  const XmlNode& list = *lists(0);
  for (int32_t i = 0; i < kMaxSearchTargets && i < list.ChildCount(); ++i) {
    const std::string entry = XMLExtensions::NodesToString(*list.Child(i), false);
    std::string candidate = platform::DecodeBase64(ParseSearchString(entry));
    if (!candidate.empty() && std::find(saved.begin(), saved.end(), candidate) == saved.end())
      saved.push_back(std::move(candidate));
  }
  return saved;
}

platform::FolderItem GetSearchPrefFile() {
  return platform::SpecialFolder::Preferences().TrueChild(kSearchPrefsFileName);
}

std::string SearchPrefsFileText() {
  auto doc = platform::New<XmlDocument>();
  Ref<XmlNode> root = doc->AppendChild(doc->CreateElement("root"));
  Ref<XmlNode> list = root->AppendChild(doc->CreateElement("SearchString"));
  for (int32_t i = 0; i < SearchTargets.Count(); ++i) {
    Ref<XmlNode> entry = list->AppendChild(doc->CreateElement("SearchPrefs" + platform::Str(i)));
    entry->AppendChild(doc->CreateTextNode(platform::EncodeBase64(SearchTargets(i))));
  }
  return XMLExtensions::NodesToString(*doc, true);
}

void WriteSearchPrefs() {
  Guarded("prefs:WriteSearchPrefs", [] {
    if (Quitting() || g_fileUnreadable) return;
    const platform::FolderItem file = GetSearchPrefFile();
    try {
      platform::AtomicFile::Write(file, SearchPrefsFileText());
    } catch (platform::IOException&) {
      // The file cannot be made here; the list is kept for this run only.
    }
  });
}

const std::string& KeptSearchPrefsCopy() { return g_keptCopy; }

void ReadSearchPrefs() {
  GuardedExcept<platform::XmlException>(
      "prefs:ReadSearchPrefs", [] { ReadSearchPrefsBody(); }, [](platform::XmlException&) {});
}

std::string ParseSearchString(const std::string& entry) {
  const int32_t open = platform::InStrB(entry, ">");
  if (open == 0) return {};
  const int32_t close = platform::InStrB(open + 1, entry, "</");
  if (close == 0) return {};
  return platform::MidB(entry, open + 1, close - open - 1);
}

void AddSearchTarget(const std::string& saveInfo) {
  if (saveInfo.empty() || SearchTargets.IndexOf(saveInfo) >= 0) return;
  while (SearchTargets.Count() >= kMaxSearchTargets) SearchTargets.Remove(SearchTargets.Ubound());
  SearchTargets.Insert(0, saveInfo);
}

}  // namespace Prefs
