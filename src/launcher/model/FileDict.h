#pragma once
// One launcher entry: an application with its documents, a document, a web link, a
// settings panel or the file manager's built-in entry. The entry keeps its file with the
// file's reference record, so that a file moved or renamed since it was added is found
// again the next time the entry is asked for it.
//
// An entry whose file cannot be found (a volume not mounted, a file that no longer
// resolves) stays an entry: Missing() says so, the lists show it as missing, and the
// launcher file writes it back with the record it was read with, so it resolves again
// once its file is back.
#include <cstdint>
#include <map>
#include <string>

#include "launcher/model/FileIdentifier.h"
#include "platform/FolderItem.h"
#include "platform/Picture.h"
#include "platform/Ref.h"

class FileDict;
// Document ID to document entry, in ID order.
using DocDictionary = std::map<int32_t, platform::Ref<FileDict>>;

// What the launcher works out of an application's file: read off the GUI thread by the
// launcher-file reader, or by the application constructor.
struct AppFacts {
  std::string OSTypes;
  std::string AppExtensions;
  std::string Creator;
  std::string ExecutableName;
};

class FileDict : public FileIdentifier {
 public:
  // An application entry (`isApp`: with a documents dictionary and the application's
  // document types, extensions and creator code worked out from `item`).
  FileDict(const platform::FolderItem& item, int32_t id, const std::string& name, bool isApp);
  // A document entry of the application `parentID`.
  FileDict(const platform::FolderItem& item, int32_t id, const std::string& name, int32_t parentID);
  // A web link.
  FileDict(const std::string& url, const std::string& name, int32_t parentID, int32_t id);
  // An application entry from facts read elsewhere: no file is looked at. `record` is
  // the stored reference, kept as it is when `item` does not exist.
  FileDict(const platform::FolderItem& item, const std::string& record, int32_t id, const std::string& name,
           const AppFacts& facts);
  // A document entry read from the file, found or missing, with its stored record.
  static platform::Ref<FileDict> ReadDocument(const platform::FolderItem& item, const std::string& record,
                                              int32_t id, const std::string& name, int32_t parentID);

  // --- FileIdentifier ---
  int32_t LauncherType() const override { return pLauncherType; }
  void LauncherType(int32_t code) override { pLauncherType = code; }
  int32_t ID() const override { return FileID; }
  void ID(int32_t id) override { FileID = id; }

  // The entry's file, found again when it has moved (the entry then points at the new
  // place); the stored item when it is gone and there is no record; nil when it cannot
  // be found, or for a web link and the file manager. Looking for a missing file may take
  // up to half a second: lists use Missing(), and GetFile when the user acts on the entry.
  platform::FolderItem GetFile();
  platform::FolderItem File() { return GetFile(); }
  // Stores the file and a fresh record of it.
  void File(const platform::FolderItem& item);
  // The file as stored, without looking for it.
  const platform::FolderItem& StoredFile() const { return MyFile; }
  // The reference record kept with the file ("" for none).
  const std::string& Record() const { return FileInfo; }
  // The entry names a file that cannot be found now (web links and the file manager
  // never miss). Looks at the stored file only; GetFile looks for a moved one.
  bool Missing() const;
  // The name of the stored file, "" without one.
  std::string FullName() const;

  std::string GetName() const { return Name; }
  void SetName(const std::string& name) { Name = name; }
  std::string GetURL() const { return URL; }
  void SetURL(const std::string& url) { URL = url; }
  int32_t GetParentID() const { return AppParentID; }
  void SetParentID(int32_t id) { AppParentID = id; }
  void SetWebLink(const std::string& url);

  // --- Documents (application entries only; NilObjectException on other entries) ---
  // Adds `doc` under `id` (replacing one there) and makes this entry its parent.
  void AppendDoc(const platform::Ref<FileDict>& doc, int32_t id);
  void DeleteDoc(int32_t id);
  platform::FolderItem GetDoc(int32_t id);
  platform::Ref<FileDict> GetDocFileDict(int32_t id);
  int32_t GetDocCount();
  // The documents themselves (not a copy); nil for an entry that holds none.
  platform::Ref<DocDictionary> GetDocDictionary() { return MyDocs; }

  int32_t FileID = 0;
  std::string OSTypes;
  int32_t ResID = 0;
  // The 16-pixel icon the lists show.
  platform::Ref<platform::Picture> icon;
  // PNG data of the entry's 32-pixel icon and of its mask, as the launcher file stores
  // them; made with the icon.
  std::string IconData;
  std::string MaskData;
  std::string ExecutableName;
  bool HandlesHTML = false;
  std::string Creator;
  std::string AppExtensions;
  std::string PrefPaneID;

 protected:
  platform::FolderItem MyFile;
  platform::Ref<DocDictionary> MyDocs;
  std::string Name;
  int32_t AppParentID = 0;
  std::string URL;
  int32_t pLauncherType = 0;

 private:
  FileDict() = default;
  void ApplyFacts(const AppFacts& facts);
  std::string FileInfo;
};

// What the launcher works out of an application: its document types, extensions,
// creator code (for applications) and executable's name. Reads files: call it off the
// GUI thread where it can be.
AppFacts ReadAppFacts(const platform::FolderItem& item);
