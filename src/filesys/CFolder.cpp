/*
 * Builds and walks a chain of folder levels linked in both directions. SetNextFolder and
 * SetChainFromFolderItem both add levels through Append, which keeps depth rising by one per
 * level. Lookups compare the wanted depth with the current level's and step forward through
 * NextFolder or back through Parent, so they can start from any level.
 */
#include "filesys/CFolder.h"

#include <vector>

#include "core/Guard.h"

using platform::FolderItem;

CFolder::CFolder(const FolderItem& folder) {
  Guarded("CFolder.Constructor(FolderItem)", [&] {
    Item = folder;
    Highlight = 0;
  });
}

CFolder::CFolder(const FolderItem& folder, int32_t row) {
  Guarded("CFolder:CFolder(2)", [&] {
    Item = folder;
    Highlight = row;
  });
}

CFolder* CFolder::Deepest() {
  CFolder* level = this;
  while (level->NextFolder) level = level->NextFolder.Get();
  return level;
}

void CFolder::Append(const FolderItem& folder, int32_t row) {
  CFolder* last = Deepest();
  auto next = platform::New<CFolder>(folder);
  last->NextFolder = next;
  // The row belongs to the folder being left, so it goes on the old last level; the new one starts
  // at 0.
  last->Highlight = row;
  next->depth = last->depth + 1;
  next->Parent = last;
}

void CFolder::SetNextFolder(const FolderItem& folder, int32_t row) {
  Guarded("CFolder:SetNextFolder", [&] { Append(folder, row); });
}

platform::Ref<CFolder> CFolder::GetNextFolder() const {
  return Guarded("CFolder:GetNextFolder", [&] { return NextFolder; });
}

int32_t CFolder::GetHilite() const {
  return Guarded("CFolder:GetHilite", [&] {
    auto* self = const_cast<CFolder*>(this);
    return self->GetNthHilite(self->GetDeepestDepth());
  });
}

int32_t CFolder::GetDeepestDepth() const {
  return Guarded("CFolder:GetDeepestDepth", [&] { return const_cast<CFolder*>(this)->Deepest()->depth; });
}

void CFolder::Terminate(int32_t d) {
  Guarded("CFolder:Terminate", [&] {
    CFolder* level = this;
    // With depths 0 to 2, Terminate(1) drops level 2, while Terminate(5) stops at level 2, which
    // has nothing after it to drop.
    if (d > level->depth) {
      while (level->depth < d && level->NextFolder) level = level->NextFolder.Get();
    } else if (d < level->depth) {
      while (d < level->depth && level->Parent) level = level->Parent;
    }
    level->NextFolder = nullptr;
  });
}

CFolder* CFolder::GetNthCFolder(int32_t d) {
  return Guarded("CFolder:GetNthCFolder", [&]() -> CFolder* {
    CFolder* level = this;
    while (level && level->depth < d) level = level->NextFolder.Get();
    while (level && level->depth > d) level = level->Parent;
    // Null when d lies beyond either end of the chain, which GetNthHilite turns into -1.
    return level;
  });
}

int32_t CFolder::GetNthHilite(int32_t d) {
  return Guarded("CFolder:GetNthHilite", [&] {
    CFolder* level = GetNthCFolder(d);
    return level ? level->Highlight : -1;
  });
}

void CFolder::SetChainFromFolderItem(const FolderItem& folder) {
  Guarded("CFolder:SetChainFromFolder", [&] {
    if (folder.IsNil()) throw platform::NilObjectException("nil FolderItem");
    // The folder and each folder above it, up to the top folder of its volume.
    std::vector<FolderItem> path{folder};
    while (!path.back().IsVolumeRoot()) {
      FolderItem parent = path.back().Parent();
      if (parent.IsNil()) break;
      path.push_back(parent);
    }
    // For folder b inside a on volume v, path holds b, a, v: this level takes v, and the loop
    // starts past it to append a, then b.
    Item = path.back();
    for (auto it = path.rbegin() + 1; it != path.rend(); ++it) Append(*it, 0);
  });
}
