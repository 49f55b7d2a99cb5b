#pragma once
// One level of the browser's folder chain: the folders passed through on the way down,
// each remembering the row that was highlighted when the user went one level deeper,
// so that going back up can highlight it again. A level owns the level after it; the
// browser holds the first level, and through it the whole chain.
#include <cstdint>

#include "platform/FolderItem.h"
#include "platform/Ref.h"

class CFolder {
 public:
  explicit CFolder(const platform::FolderItem& folder);
  CFolder(const CFolder&) = delete;
  CFolder& operator=(const CFolder&) = delete;

  // Appends a level for `folder` after the deepest level, which remembers `row`.
  void SetNextFolder(const platform::FolderItem& folder, int32_t row);
  // The level after this one; nil at the deepest level.
  platform::Ref<CFolder> GetNextFolder() const;
  // The remembered row of the deepest level.
  int32_t GetHilite() const;
  // The depth of the last level of the chain.
  int32_t GetDeepestDepth() const;
  // Makes the level of depth `d` the deepest (cutting at the nearest end when the
  // chain has no such level).
  void Terminate(int32_t d);
  // The level of depth `d`, or nullptr when the chain has none.
  CFolder* GetNthCFolder(int32_t d);
  // The remembered row of the level of depth `d`; -1 when there is no such level.
  int32_t GetNthHilite(int32_t d);
  // Sets this level to the top folder of `folder`'s volume and appends one level for
  // each folder below it, down to `folder` itself. The folders are found by walking
  // the real parent folders, so a name holding ":" or any other byte is one folder.
  void SetChainFromFolderItem(const platform::FolderItem& folder);

  // The level before this one; nil for the first level. Not an owner.
  CFolder* Parent = nullptr;

 protected:
  CFolder(const platform::FolderItem& folder, int32_t row);
  void SetHilite(int32_t row) { Highlight = row; }

  platform::Ref<CFolder> NextFolder;
  platform::FolderItem Item;
  int32_t Highlight = 0;
  int32_t depth = 0;

 private:
  friend struct CFolderTestPeer;
  CFolder* Deepest();
  void Append(const platform::FolderItem& folder, int32_t row);
};
