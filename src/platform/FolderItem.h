#pragma once
// A file or folder, named by its path. The path is kept as the raw bytes the kernel uses:
// a name may hold any byte but "/" and NUL (invalid UTF-8, blanks, quotes, line breaks,
// "$", a leading "-"), and such a name is listed, opened, renamed and deleted by those
// bytes. Only DisplayName converts it, for showing.
//
// A default-made FolderItem is nil. Every query on a nil item raises NilObjectException,
// as a call on a nil object does. Queries look at the item itself (lstat/statx): a
// symbolic link is an Alias, and Resolved() is its target.
//
// Operations that change the file system (CreateAsFolder, Delete, Rename, MoveFileTo)
// answer true on success; on failure they answer false and leave the errno value in
// LastErrorCode (0 means the last operation succeeded) and its text in LastErrorText.
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/Date.h"
#include "platform/Ref.h"

namespace platform {

class BinaryStream;
class TextInputStream;
class TextOutputStream;

class FolderItem {
 public:
  FolderItem() = default;
  // `path` is made absolute (against the working folder) and tidied: repeated and
  // trailing slashes and "." components go; ".." is kept, since it means something
  // else after a symbolic link. An empty path, or one holding a NUL byte (which the
  // kernel would read as a shorter path), gives a nil item.
  explicit FolderItem(std::string path);
  FolderItem(const FolderItem& other);
  FolderItem& operator=(const FolderItem& other);
  FolderItem(FolderItem&&) noexcept;
  FolderItem& operator=(FolderItem&&) noexcept;
  ~FolderItem();

  bool IsNil() const { return path_.empty(); }
  explicit operator bool() const { return !IsNil(); }
  bool operator==(const FolderItem& other) const { return path_ == other.path_; }

  // --- Naming ---------------------------------------------------------------------
  // The native path bytes; also what POSIXPath and AbsolutePath give.
  const std::string& Path() const;
  const std::string& POSIXPath() const { return Path(); }
  const std::string& AbsolutePath() const { return Path(); }
  // A file:// URL with every byte outside the unreserved set and "/" percent-encoded.
  std::string URLPath() const;
  // The last path component as bytes; "/" for the root.
  std::string Name() const;
  // The name for showing: valid UTF-8 as it is, each invalid byte as U+FFFD. Never use
  // it to reach the file.
  std::string DisplayName() const;
  // The whole path converted the same way, for messages.
  std::string DisplayPath() const;
  // The folder holding this item; nil for the root "/".
  FolderItem Parent() const;

  // --- Children ---------------------------------------------------------------------
  // The item `name` inside this folder, symbolic links followed: nil when `name` is a
  // link that leads nowhere (dangling or looping), an item that may not exist otherwise.
  FolderItem Child(const std::string& name) const;
  // The item `name` inside this folder, as it is (a link stays a link).
  FolderItem TrueChild(const std::string& name) const;
  // The number of entries of the folder ("." and ".." left out); 0 for a file or an
  // unreadable folder. Lists the folder afresh and keeps the list for Item/TrueItem.
  int32_t Count() const;
  // Entry `index` (counting from 1) of the list that Count made, sorted by name bytes;
  // Item follows links like Child, TrueItem does not. Nil outside 1..Count.
  FolderItem Item(int32_t index) const;
  FolderItem TrueItem(int32_t index) const;
  // The folder's entry names, sorted by bytes, without looking at any entry.
  std::vector<std::string> ChildNames() const;

  // --- Queries ----------------------------------------------------------------------
  bool Exists() const;     // something is at the path (a dangling link counts)
  bool Directory() const;  // a folder (not a link to one)
  bool Alias() const;      // a symbolic link
  // The item a symbolic link leads to, following link after link; nil for a dangling
  // or looping link; the item itself when it is no link.
  FolderItem Resolved() const;
  // Why the item cannot be reached, following its links: 0 when it can, else the errno
  // value (ELOOP: links that lead round in a circle or through more than 40 links;
  // ENAMETOOLONG: a path longer than the system takes; ENOENT: a link that leads nowhere).
  int32_t ReachError() const;
  // Why the folder (or the folder a link leads to) cannot be listed by this user: 0 when
  // it can, else the errno value of opening it and entering it (EACCES for a folder
  // without read and search rights for the user).
  int32_t ListError() const;
  // False when the name starts with "." or is listed in the folder's ".hidden" file.
  bool Visible() const;
  // The volume is mounted read-only, or the item is not writable by this user.
  bool Locked() const;
  bool IsWriteable() const;
  bool IsReadable() const;
  // Size in bytes of a file (or of a link's own text); 0 for a folder or a missing item.
  int64_t Length() const;
  // Linux files have no resource fork: its length is 0 and it never opens (nil).
  int64_t ResourceForkLength() const { return 0; }
  Ref<BinaryStream> OpenResourceFork() const { return nullptr; }
  // Last change of the content; none for a missing item.
  std::optional<Date> ModificationDate() const;
  // Birth time where the file system keeps one; none otherwise (and for a missing item).
  std::optional<Date> CreationDate() const;
  // The same moments as seconds since 1970-01-01 UTC, with fractions; 0 or none when
  // there is no such time.
  double ModificationSeconds() const;
  std::optional<double> CreationSeconds() const;
  // The file system's identity (st_dev) and the item's inode; 0 for a missing item.
  uint64_t DeviceID() const;
  uint64_t InodeNumber() const;
  // The old system's volume and folder numbers, for telling whether two items are the
  // same: the device, and the inode of the folder holding the item (the root's own).
  int64_t MacVRefNum() const { return static_cast<int64_t>(DeviceID()); }
  int64_t MacDirID() const;
  // True for "/" and for any folder that is the root of a mount.
  bool IsVolumeRoot() const;
  // "slnk" for a link, "disk" for a volume's root, "APPL" for an application (a desktop
  // entry of Type=Application, an AppImage, an AppDir, an executable regular file),
  // "fold" for another folder, "" otherwise.
  std::string MacType() const;
  // No creator code can honestly be derived on Linux: always "".
  std::string MacCreator() const { return {}; }

  // --- Changes ----------------------------------------------------------------------
  bool CreateAsFolder();
  // Removes a file or link, or a folder when it is empty.
  bool Delete();
  // Gives the item a new name in its folder; never replaces an existing item. On
  // success this item names the renamed file.
  bool Rename(const std::string& newName);
  // Moves the item into `destination` (an existing folder, or a link to one) or to it
  // (a path that does not exist yet), on the same file system only; never replaces. On success this item
  // names the moved file.
  bool MoveFileTo(const FolderItem& destination);

  int32_t LastErrorCode() const { return lastError_; }
  const std::string& LastErrorText() const { return lastErrorText_; }

  // --- Streams (raise IOException when the file cannot be had) ------------------------
  Ref<BinaryStream> OpenAsBinaryFile(bool writable = false) const;
  Ref<BinaryStream> CreateBinaryFile() const;  // new or emptied
  Ref<TextInputStream> OpenAsTextFile() const;
  Ref<TextOutputStream> CreateTextFile() const;  // new or emptied
  Ref<TextOutputStream> AppendToTextFile() const;

  // --- Saved references (see AliasRecord) ---------------------------------------------
  // The saved reference of this item, relative to `relativeTo` where one is given (a nil
  // `relativeTo` is the same as none).
  std::string GetSaveInfo() const;
  std::string GetSaveInfo(const FolderItem& relativeTo) const;
  // The item a saved reference names, looked for relative to this folder first. When it
  // cannot be found, the item at the stored path (which does not exist); nil for bytes
  // that are no saved reference.
  FolderItem GetRelative(const std::string& saveInfo) const;

 private:
  void Need() const;
  bool Fail(int err) const;
  bool Succeed() const;
  std::shared_ptr<const std::vector<std::string>> CurrentListing() const;

  std::string path_;
  mutable int32_t lastError_ = 0;
  mutable std::string lastErrorText_;
  // Names from the last Count; guarded because one item may be read by two threads.
  mutable std::mutex listingMutex_;
  mutable std::shared_ptr<const std::vector<std::string>> listing_;
};

// The names listed in `folder`'s ".hidden" file (one per line), for callers that test
// many items of one folder. Read only when it is a regular file of at most a megabyte.
std::vector<std::string> HiddenNames(const FolderItem& folder);
// The names a ".hidden" file's text lists: its non-empty lines, a line's CR end dropped.
std::vector<std::string> HiddenNamesIn(const std::string& text);

}  // namespace platform
