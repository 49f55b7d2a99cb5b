/*
 * Builds launcher entries and keeps each entry's file together with a reference record from which
 * a moved file can be found. File stores both, GetFile looks the file up and stores what it finds,
 * and Missing only tests what is stored. Facts about an application come from ReadAppFacts and are
 * copied in by ApplyFacts, which also makes the documents dictionary that AppendDoc, GetDoc and
 * the other document methods work on. No constructor sets the kind code, so it stays 0 until
 * LauncherType or SetWebLink is called.
 */
#include "launcher/model/FileDict.h"

#include "core/Globals_Bundles.h"
#include "core/Globals_DocTypes.h"
#include "core/Guard.h"
#include "core/Utilities_Bundles.h"
#include "launcher/model/LauncherReferences.h"
#include "launcher/model/TLFFileTypes.h"
#include "platform/Text.h"

AppFacts ReadAppFacts(const platform::FolderItem& item) {
  AppFacts facts;
  facts.OSTypes = TLFFileTypes::GetDocTypes(item);
  facts.AppExtensions = Globals::GetFileExtensions(item);
  if (Utilities::IsApplication(item)) facts.Creator = Globals::GetFileCreator(item);
  if (!item.IsNil()) facts.ExecutableName = Globals::GetExecutableName(item);
  return facts;
}

FileDict::FileDict(const platform::FolderItem& item, int32_t id, const std::string& name, bool isApp) {
  Guarded("FileDict.Constructor(FolderItem,Integer,String,Boolean)", [&] {
    File(item);
    FileID = id;
    Name = name;
    if (!isApp) return;
    AppFacts facts = ReadAppFacts(item);
    ApplyFacts(facts);
  });
}

FileDict::FileDict(const platform::FolderItem& item, int32_t id, const std::string& name, int32_t parentID) {
  Guarded("FileDict.Constructor(FolderItem,Integer,String,Integer)", [&] {
    File(item);
    FileID = id;
    Name = name;
    AppParentID = parentID;
    if (Utilities::IsApplication(item)) AppExtensions = Globals::GetFileExtensions(item);
  });
}

FileDict::FileDict(const std::string& url, const std::string& name, int32_t parentID, int32_t id) {
  Guarded("FileDict.Constructor(String,String,Integer,Integer)", [&] {
    URL = url;
    Name = name;
    AppParentID = parentID;
    FileID = id;
  });
}

FileDict::FileDict(const platform::FolderItem& item, const std::string& record, int32_t id, const std::string& name,
                   const AppFacts& facts) {
  // Set directly and not through File, which would make a fresh record of the item and so lose the
  // stored one that a missing file needs to be found again.
  MyFile = item;
  FileInfo = record;
  FileID = id;
  Name = name;
  ApplyFacts(facts);
  ExecutableName = facts.ExecutableName;
}

platform::Ref<FileDict> FileDict::ReadDocument(const platform::FolderItem& item, const std::string& record, int32_t id,
                                               const std::string& name, int32_t parentID) {
  platform::Ref<FileDict> doc(std::shared_ptr<FileDict>(new FileDict()));
  doc->MyFile = item;
  doc->FileInfo = record;
  doc->FileID = id;
  doc->Name = name;
  doc->AppParentID = parentID;
  return doc;
}

void FileDict::ApplyFacts(const AppFacts& facts) {
  OSTypes = facts.OSTypes;
  AppExtensions = facts.AppExtensions;
  // Starts with an empty dictionary, so the facts have to be applied before any document is
  // appended; a second call would drop the documents.
  MyDocs = platform::New<DocDictionary>();
  Creator = facts.Creator;
  if (platform::InStr(OSTypes, "HTML") > 0) HandlesHTML = true;
}

void FileDict::File(const platform::FolderItem& item) {
  MyFile = item;
  // A nil item leaves the old record in place, so GetFile can still look for the file from it.
  if (!item.IsNil()) FileInfo = Prefs::MacAliasString(item);
}

bool FileDict::Missing() const {
  if (pLauncherType == 5 || pLauncherType == 6) return false;
  return !LauncherReferences::StillValid(MyFile, FileInfo);
}

platform::FolderItem FileDict::GetFile() {
  if (MyFile.IsNil() && FileInfo.empty()) return {};
  // A file still where it was, on its own file system, needs no alias work. Something
  // else at the path of a volume that is gone is not it.
  if (!MyFile.IsNil() && LauncherReferences::StillValid(MyFile, FileInfo)) return MyFile;
  if (FileInfo.empty()) return MyFile;
  platform::FolderItem found = Prefs::AliasStringToFolderItem(FileInfo);
  if (found.IsNil()) return {};
  // Stores the new place with a new record, so the next call can return at the check above without
  // alias work. When the search fails both fields stay as they were, and a later call can try
  // again.
  File(found);
  return found;
}

std::string FileDict::FullName() const { return MyFile.IsNil() ? std::string() : MyFile.Name(); }

void FileDict::SetWebLink(const std::string& url) {
  LauncherType(5);
  URL = url;
  MyFile = platform::FolderItem();
}

void FileDict::AppendDoc(const platform::Ref<FileDict>& doc, int32_t id) {
  Guarded("FileDict.AppendDoc", [&] {
    doc->AppParentID = FileID;
    (*MyDocs)[id] = doc;
  });
}

void FileDict::DeleteDoc(int32_t id) {
  Guarded("FileDict.DeleteDoc", [&] { MyDocs->erase(id); });
}

platform::FolderItem FileDict::GetDoc(int32_t id) {
  return Guarded("FileDict.GetDoc", [&]() -> platform::FolderItem {
    auto it = MyDocs->find(id);
    return it == MyDocs->end() || !it->second ? platform::FolderItem() : it->second->GetFile();
  });
}

platform::Ref<FileDict> FileDict::GetDocFileDict(int32_t id) {
  return Guarded("FileDict.GetDocFileDict", [&]() -> platform::Ref<FileDict> {
    // Uses find because [] would insert a nil entry for an unknown ID and raise GetDocCount.
    auto it = MyDocs->find(id);
    return it == MyDocs->end() ? nullptr : it->second;
  });
}

int32_t FileDict::GetDocCount() {
  return Guarded("FileDict.GetDocCount", [&] { return static_cast<int32_t>(MyDocs->size()); });
}
