#include "widgets/FileOpenPanel.h"

#include "core/AppServices.h"
#include "core/Guard.h"
#include "core/SingleStringNotification.h"
#include "core/VariantNotification.h"
#include "platform/ItemInfo.h"
#include "platform/SpecialFolder.h"
#include "platform/Text.h"
#include "platform/Window.h"

using platform::Array;
using platform::FolderItem;

namespace {

// Whether `list` holds `value`, the way list searches compare texts: ignoring case.
int32_t Find(const Array<std::string>& list, const std::string& value) {
  for (int32_t i = 0; i < list.Count(); ++i)
    if (platform::TextEquals(list(i), value)) return i;
  return -1;
}
bool Holds(const Array<std::string>& list, const std::string& value) { return Find(list, value) >= 0; }

platform::Window* OpenWindowWithHandle(uint32_t handle) {
  for (int32_t i = 0; i < platform::Window::WindowCount(); ++i) {
    platform::Window* w = platform::Window::WindowAt(i);
    if (w && w->Handle() == handle && !w->Closed()) return w;
  }
  return nullptr;
}

// The notification names the window it speaks for; it does not own it, since windows
// belong to the window list.
std::shared_ptr<void> Unowned(platform::Window* w) { return std::shared_ptr<void>(std::shared_ptr<void>(), w); }

std::vector<FolderItem> ApplicationFolders() {
  std::vector<FolderItem> folders;
  for (const FolderItem& f : platform::SpecialFolder::ApplicationFolders())
    if (f.Directory()) folders.push_back(f);
  return folders;
}

}  // namespace

FileOpenPanel::FileOpenPanel(const std::string& message, const FolderItem& folder,
                             const std::string& fileName, const Array<std::string>& types,
                             const Array<std::string>& extensions, const std::string& callerMethod,
                             platform::Window* window, bool showInvisiblesBox, bool multipleSelection,
                             bool chooseFolders) {
  Guarded(
      "FileOpenPanel.Constructor(String,FolderItem,String,String(),String(),String,Boolean,Boolean,Window,"
      "Boolean = True)",
      [&] {
        Wire();
        CallerMethod = callerMethod;
        hasSrcWin_ = window != nullptr;
        srcHandle_ = window ? window->Handle() : 0;
        SavedFileTypes = types;
        FileExtensions = extensions;
        panel_.SetAllowsMultipleSelection(multipleSelection);
        if (auto* r = dynamic_cast<Receiver*>(window)) AddNotifier(*r);
        if (showInvisiblesBox) AddShowInvisiblesCheckbox();
        AllTypes = types.Empty() && extensions.Empty();
        if (!types.Empty() && !platform::TextEquals(types(0), "APPL")) AddShowAllFileTypesCheckbox();
        panel_.SetCanChooseDirectories(chooseFolders);
        panel_.SetCanChooseFiles(true);
        panel_.SetMessage(message);
        const int32_t appl = Find(types, "APPL");
        ApplicationType = appl >= 0 && types(appl) == "APPL";
        // Applications live in several folders: the user's own and the system's.
        if (ApplicationType) panel_.SetPlaces(ApplicationFolders());
        panel_.Begin(folder, fileName, window);
      });
}

FileOpenPanel::FileOpenPanel(const std::string& message, const FolderItem& folder,
                             const std::string& fileName, const std::string& callerMethod,
                             platform::Window* window, bool showInvisiblesBox, bool multipleSelection) {
  Guarded("FileOpenPanel.Constructor(String,FolderItem,String,String,Boolean,Boolean,Window)", [&] {
    Wire();
    CallerMethod = callerMethod;
    hasSrcWin_ = window != nullptr;
    srcHandle_ = window ? window->Handle() : 0;
    panel_.SetAllowsMultipleSelection(multipleSelection);
    panel_.SetMessage(message);
    panel_.SetCanCreateDirectories(true);
    panel_.SetPrompt("Select");
    if (auto* r = dynamic_cast<Receiver*>(window)) AddNotifier(*r);
    if (showInvisiblesBox) AddShowInvisiblesCheckbox();
    panel_.SetCanChooseDirectories(true);
    panel_.SetCanChooseFiles(false);
    panel_.Begin(folder, fileName, window);
  });
}

FileOpenPanel::~FileOpenPanel() = default;

void FileOpenPanel::Wire() {
  panel_.Filter = [this](const FolderItem& item) { return Event_shouldShowFilename(item.Name(), item); };
  panel_.Ended = [this](int32_t returnCode) { Event_savePanelDidEnd(returnCode); };
}

platform::Window* FileOpenPanel::SrcWin() const {
  return hasSrcWin_ ? OpenWindowWithHandle(srcHandle_) : nullptr;
}

// Only the items the user confirmed, then the nil entry that receivers expect at the end.
// The platform is never asked past its last item, and a Cancel reports no item at all, so
// a receiver that does not look at the return code cannot act on a cancelled choice.
Array<FolderItem> FileOpenPanel::ChosenItems(int32_t returnCode) const {
  Array<FolderItem> list;
  if (returnCode != 0)
    for (int32_t i = 0; i < panel_.FilesCount(); ++i) list.Append(panel_.Files(i));
  list.Append(FolderItem());
  return list;
}

void FileOpenPanel::Event_savePanelDidEnd(int32_t returnCode) {
  // A receiver may start the next request, which lets this panel go.
  auto keepAlive = weak_from_this().lock();
  Reported("FileOpenPanel.savePanelDidEnd", [&] {
    // No panel is pending any more, whether or not anybody takes the answer; a receiver
    // that opens another panel sets the flag again.
    App()->FileOpenDialog = false;
    App()->Ignore = false;
    if (!hasSrcWin_) throw platform::NilObjectException("the open panel has no asking window");
    Results = platform::New<OpenPanelResults>(static_cast<int32_t>(srcHandle_), CallerMethod,
                                              ChosenItems(returnCode), returnCode);
    // An answer for a window that has closed meanwhile has nowhere to go.
    platform::Window* window = SrcWin();
    if (!window) return;
    NotifyAll(platform::New<VariantNotification>(Results, Unowned(window), CallerMethod, ""));
  });
}

bool FileOpenPanel::Event_shouldShowFilename(const std::string& filename, const FolderItem& item) {
  (void)filename;
  bool offered = false;
  Reported("FileOpenPanel.shouldShowFilename", [&] {
    if (Holds(SavedFileTypes, "'****'") || Holds(FileExtensions, "*") || AllTypes) {
      offered = true;
      return;
    }
    if (item.IsNil()) return;
    bool decided = false;
    if (item.Directory()) offered = OfferFolder(item, decided);
    if (!decided) offered = OfferFile(item);
  });
  return offered;
}

// Folders are offered; packages only when they are applications the request asks for or
// carry one of its extensions. A package not settled here is judged like a file.
bool FileOpenPanel::OfferFolder(const FolderItem& item, bool& decided) const {
  decided = true;
  const auto info = platform::ItemInfo::Of(item);
  if (!info) return true;
  if (Holds(FileExtensions, info->Extension)) return true;
  if (!ApplicationType) return !info->IsPackage;
  if (info->IsApplication || !info->IsPackage) return true;
  decided = false;
  return false;
}

bool FileOpenPanel::OfferFile(const FolderItem& item) const {
  const std::string name = item.Name();
  if (platform::InStr(name, ".") > 0 &&
      Holds(FileExtensions, platform::NthField(name, ".", platform::CountFields(name, "."))))
    return true;
  const std::string code = item.MacType();
  const std::string quoted = "'" + code + "'";
  for (const std::string& type : SavedFileTypes)
    if (type == code || type == quoted) return true;
  return false;
}

void FileOpenPanel::AddNotifier(Receiver& receiver) {
  Guarded("FileOpenPanel.AddNotifier", [&] { Notifier::AddNotifier(receiver); });
}

void FileOpenPanel::RemoveNotifier(Receiver& receiver) {
  Guarded("FileOpenPanel.RemoveNotifier", [&] { Notifier::RemoveNotifier(receiver); });
}

void FileOpenPanel::NotifyAll(const platform::Ref<Notification>& n) {
  Guarded("FileOpenPanel.NotifyAll", [&] { Notifier::NotifyAll(n); });
}

platform::Ref<OpenPanelResults> FileOpenPanel::Data() const {
  return Guarded("FileOpenPanel.Data", [&] { return Results; });
}

void FileOpenPanel::HandleNotification(const platform::Ref<Notification>& n) {
  Guarded("FileOpenPanel.HandleNotification", [&] {
    auto click = n.As<SingleStringNotification>();
    if (!click) return;
    if (platform::TextEquals(click->mText, "ShowAllTypes")) {
      AllTypes = ShowAllTypesCheckbox && ShowAllTypesCheckbox->state() == 1;
      panel_.ValidateVisibleColumns();
    } else if (platform::TextEquals(click->mText, "ShowInvisibles")) {
      panel_.SetShowsHiddenFiles(ShowInvisiblesCheckView && ShowInvisiblesCheckView->state() == 1);
    }
  });
}

void FileOpenPanel::AssureAccessoryView() {
  Guarded("FileOpenPanel.AssureAccessoryView", [&] {
    if (AccView) return;
    panel_.SetAccessorySize(460, 40);
    AccView = true;
  });
}

void FileOpenPanel::AddShowInvisiblesCheckbox() {
  Guarded("FileOpenPanel.AddShowInvisiblesCheckbox", [&] {
    AssureAccessoryView();
    ShowInvisiblesCheckView =
        std::make_unique<OpenFileButton>(140, 10, 132, 20, "ShowInvisibles", "Show invisible files", *this);
    ShowInvisiblesCheckView->AddTo(panel_);
  });
}

void FileOpenPanel::AddShowAllFileTypesCheckbox() {
  Guarded("FileOpenPanel.AddShowAllFileTypesCheckbox", [&] {
    AssureAccessoryView();
    ShowAllTypesCheckbox =
        std::make_unique<OpenFileButton>(0, 10, 128, 20, "ShowAllTypes", "Allow all file types", *this);
    ShowAllTypesCheckbox->AddTo(panel_);
  });
}

Array<std::string> FileOpenPanel::OSTypeStrToHFSArray(const std::string& codes) {
  return OSTypeArrayToHFSArray(platform::Split(codes, ","));
}

Array<std::string> FileOpenPanel::OSTypeArrayToHFSArray(const Array<std::string>& codes) {
  return platform::Split("'" + platform::Join(codes, "','") + "'", ",");
}
