// The main settings file: one line of XML holding the four setting arrays.
#include <cmath>
#include <optional>
#include <string>

#include "core/Guard.h"
#include "core/KeptAside.h"
#include "core/Prefs.h"
#include "core/TLFAlertAskConfirmMethods.h"
#include "core/Utilities_Conversions.h"
#include "core/XMLExtensions.h"
#include "platform/AtomicFile.h"
#include "platform/Base64.h"
#include "platform/BinaryStream.h"
#include "platform/Date.h"
#include "platform/SpecialFolder.h"
#include "platform/Text.h"
#include "platform/XmlDocument.h"

namespace Prefs {

namespace {

using platform::Ref;
using platform::XmlDocument;
using platform::XmlNode;

const char kPrefsFileName[] = "Tallowfen 3.1 Preferences";

// ---- writing -----------------------------------------------------------------------

// A double as its usual short text when that reads back exactly (so the files keep their
// familiar form), else as many digits as it takes to come back unchanged.
std::string DoubleText(double value) {
  std::string text = platform::Str(value);
  return platform::Val(text) == value ? text : platform::StrExact(value);
}

Ref<XmlNode> AppendElement(const XmlDocument& doc, const Ref<XmlNode>& parent, const std::string& name) {
  return parent->AppendChild(doc.CreateElement(name));
}

void AppendValueEntry(const XmlDocument& doc, const Ref<XmlNode>& section, const std::string& name,
                      std::string value) {
  AppendElement(doc, section, name)->SetAttribute("Value", std::move(value));
}

void AppendShortPrefs(const XmlDocument& doc, const Ref<XmlNode>& root) {
  Ref<XmlNode> section = AppendElement(doc, root, "ShortPrefs");
  for (int32_t i = 0; i <= ShortPrefs.Ubound(); ++i)
    if (ShortPrefs(i) != 0) AppendValueEntry(doc, section, "sho-" + platform::Str(i), platform::Str(ShortPrefs(i)));
}

void AppendDoublePrefs(const XmlDocument& doc, const Ref<XmlNode>& root) {
  Ref<XmlNode> section = AppendElement(doc, root, "DoublePrefs");
  for (int32_t i = 0; i <= DoublePrefs.Ubound(); ++i)
    // Infinities and NaN have no text that reads back; such a value is not kept.
    if (DoublePrefs(i) != 0 && std::isfinite(DoublePrefs(i))) AppendValueEntry(doc, section, "dbl-" + platform::Str(i), DoubleText(DoublePrefs(i)));
}

void AppendBoolPrefs(const XmlDocument& doc, const Ref<XmlNode>& root) {
  Ref<XmlNode> section = AppendElement(doc, root, "BoolPrefs");
  for (int32_t i = 0; i <= BoolPrefs.Ubound(); ++i)
    if (BoolPrefs(i))
      AppendValueEntry(doc, section, "boo-" + platform::Str(i), platform::Str(Utilities::BoolToNum(true)));
}

// A text entry is an empty element followed by the text; the text goes in as a CDATA
// section, which the serialiser writes escaped and without the wrapper.
void AppendStringPrefs(const XmlDocument& doc, const Ref<XmlNode>& root) {
  Ref<XmlNode> section = AppendElement(doc, root, "StringPrefs");
  for (int32_t i = 0; i <= StringPrefs.Ubound(); ++i) {
    if (StringPrefs(i).empty()) continue;
    AppendElement(doc, section, "str-" + platform::Str(i));
    section->AppendChild(doc.CreateCDATASection(StringPrefs(i)));
  }
}

// ---- reading -----------------------------------------------------------------------

// The number between the first hyphen of an entry's name and the next one.
int32_t EntryIndex(const std::string& name) {
  return platform::ToInt32(platform::Val(platform::NthField(name, "-", 2)));
}

template <class T, class V>
void Store(platform::Array<T>& array, int32_t index, V value) {
  // An entry from another version or a damaged file is skipped, not allowed to stop the
  // rest of the file from being read.
  if (index < 0 || index > array.Ubound()) return;
  array(index) = value;
}

bool IsText(const XmlNode& node) {
  return node.Type() == XmlNode::TextNode || node.Type() == XmlNode::CDATASectionNode;
}

// The parsed document's first node, or nil when the file cannot be read (not a regular
// file, or larger than any settings file), is empty or is not well-formed.
Ref<XmlNode> ParsedRoot(XmlDocument& doc, const platform::FolderItem& file) {
  const std::optional<std::string> text = platform::ReadWholeFile(file, kPrefsFileCap);
  if (!text || text->empty()) return nullptr;
  try {
    doc.LoadXml(*text);
  } catch (platform::XmlException&) {
    return nullptr;
  }
  return doc.FirstChild();
}

// Where this run's read kept an unreadable file, so that the caller can say so.
std::string g_keptCopy;

void ResetArrays() {
  ShortPrefs.Clear();
  StringPrefs.Clear();
  BoolPrefs.Clear();
  DoublePrefs.Clear();
  SizeArrays();
}

// The two export columns and the e-mail address used to share their indices with the
// finder's criteria; a file from before they had their own is carried over once.
void MoveSharedSettings() {
  if (BoolPrefs(kSharedIndicesMovedBool)) return;
  BoolPrefs(kExportTypeCreatorBool) = BoolPrefs(PrefIndex::kOldExportTypeCreatorBool);
  BoolPrefs(kExportSizeBool) = BoolPrefs(PrefIndex::kOldExportSizeBool);
  // The finder's date text never holds an "@"; only an address is carried over.
  if (platform::InStrB(StringPrefs(PrefIndex::kOldBugReportEmailString), "@") > 0)
    StringPrefs(kBugReportEmailString) = StringPrefs(PrefIndex::kOldBugReportEmailString);
  BoolPrefs(kSharedIndicesMovedBool) = true;
}

bool LoadPrefsFile(const platform::FolderItem& file) {
  if (!ReadPrefsFile(file)) {
    // The user's settings are not lost when the defaults are written in the file's place.
    g_keptCopy = KeepAside(file);
    ResetArrays();
    InitPrefs();
    if (!g_keptCopy.empty()) WritePrefs();
    return false;
  }
  return true;
}

bool ReadPrefsFromFile() {
  g_keptCopy.clear();
  SizeArrays();
  const platform::FolderItem file = GetPrefsFile();
  if (file.IsNil()) {
    // Nothing can be read or saved, but the program still runs on sound values (a lost
    // file must not leave key code 0 as a live hot key).
    InitPrefs();
    return false;
  }
  if (!file.Exists()) {
    InitPrefs();
    WritePrefs();
    if (!file.Exists()) return false;  // cannot be made: run on the defaults, read nothing
  }
  return LoadPrefsFile(file);
}

bool ReadPrefsBody() {
  const bool read = ReadPrefsFromFile();
  MoveSharedSettings();
  return read;
}

}  // namespace

platform::FolderItem GetPrefsFile() {
  return Guarded("Prefs.GetPrefsFile", [] {
    const platform::FolderItem folder = platform::SpecialFolder::Preferences();
    if (folder.IsNil() || !folder.Directory()) {
      TLFAlertAskConfirmMethods::myAlert("Tallowfen cannot access the Preferences folder and cannot continue.", true);
      return platform::FolderItem();
    }
    return folder.TrueChild(kPrefsFileName);
  });
}

const std::string& KeptPrefsCopy() { return g_keptCopy; }

bool ReadPrefsFile(const platform::FolderItem& file) {
  auto doc = platform::New<XmlDocument>();
  Ref<XmlNode> root = ParsedRoot(*doc, file);
  if (root.IsNil()) return false;
  for (int32_t i = 0; i < root->ChildCount(); ++i) NodesToPrefs(root->Child(i).Get());
  LastBrowserFolderStr = platform::DecodeBase64(StringPrefs(kLastBrowserFolderString));
  return true;
}

bool ReadPrefs() {
  return GuardedExcept<platform::XmlException>(
      "Prefs.ReadPrefs", [] { return ReadPrefsBody(); }, [](platform::XmlException&) { return false; });
}

void NodesToPrefs(const XmlNode* section) {
  Guarded("Prefs.NodeToPref", [section] {
    if (!section) return;
    const std::string& kind = section->Name();
    const int32_t count = section->ChildCount();
    for (int32_t i = 0; i < count; ++i) {
      const Ref<XmlNode> entry = section->Child(i);
      const int32_t index = EntryIndex(entry->Name());
      const double number = platform::Val(entry->GetAttribute("Value"));
      if (platform::TextEquals(kind, "BoolPrefs")) {
        Store(BoolPrefs, index, Flag(Utilities::NumToBool(platform::ToInt32(number))));
      } else if (platform::TextEquals(kind, "ShortPrefs")) {
        Store(ShortPrefs, index, platform::ToInt32(number));
      } else if (platform::TextEquals(kind, "DoublePrefs")) {
        // "1e999" reads as infinity, which could not be written back: only finite values.
        if (std::isfinite(number)) Store(DoublePrefs, index, number);
      } else if (platform::TextEquals(kind, "StringPrefs")) {
        if (i + 1 >= count) return;
        // Only a text belongs to the entry; should the text be missing, the next entry
        // is not taken for it.
        const Ref<XmlNode> next = section->Child(i + 1);
        if (!IsText(*next)) continue;
        ++i;
        Store(StringPrefs, index, next->Value());
      } else {
        return;
      }
    }
  });
}

std::string PrefsFileText() {
  StringPrefs(kLastBrowserFolderString) = platform::EncodeBase64(LastBrowserFolderStr);
  auto doc = platform::New<XmlDocument>();
  Ref<XmlNode> root = doc->AppendChild(doc->CreateElement("root"));
  root->SetAttribute("prefsVers", "305");
  AppendShortPrefs(*doc, root);
  AppendDoublePrefs(*doc, root);
  AppendBoolPrefs(*doc, root);
  AppendStringPrefs(*doc, root);
  return XMLExtensions::NodesToString(*doc, true);
}

void WritePrefs() {
  GuardedExcept<platform::XmlException>(
      "Prefs.WritePrefs",
      [] {
        const std::string text = PrefsFileText();
        const platform::FolderItem file = GetPrefsFile();
        if (file.IsNil()) return;
        try {
          platform::AtomicFile::Write(file, text);
        } catch (platform::IOException&) {
          // The file cannot be made here; the settings stay in memory for this run.
        }
      },
      [](platform::XmlException&) {});
}

}  // namespace Prefs
