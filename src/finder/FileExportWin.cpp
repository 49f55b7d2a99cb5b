/*
 * Collects the options of a file-list export and follows one worker through it. init loads the
 * folder and the saved box settings, ExportFiles asks for the target, and ExportTo hands
 * everything to a new ExportThread, which reports back through ExportWriting, ExportProgress and
 * ExportEnded. exporting_ and worker_ hold the state of the run: ExportTo sets both, and
 * ExportEnded or StopWorker clears both. Stopping doesn't wait for the worker but cuts its link to
 * this window, so no later report reaches it.
 */
#include "finder/FileExportWin.h"

#include "core/AppServices.h"
#include "core/Guard.h"
#include "core/PrefIndex.h"
#include "core/Prefs.h"
#include "core/SingleWindow.h"
#include "core/TLFAlertAskConfirmMethods.h"
#include "core/Globals_Volumes.h"
#include "platform/SaveDialog.h"
#include "platform/VolumeInfo.h"

namespace {

// Settings of the window's boxes: Path, Type/Creator, Size, Modified, then Nested.
constexpr int32_t kColumnPrefs[4] = {PrefIndex::kExportPathBool, PrefIndex::kExportTypeCreatorBool,
                                     PrefIndex::kExportSizeBool, PrefIndex::kExportModifiedBool};
constexpr int32_t kNestedPref = PrefIndex::kExportNestedBool;

// An index past the end of the settings array reads as off here, and SetPref drops such a write.
bool PrefValue(int32_t index) { return index <= Prefs::BoolPrefs.Ubound() && Prefs::BoolPrefs(index); }
void SetPref(int32_t index, bool value) {
  if (index <= Prefs::BoolPrefs.Ubound()) Prefs::BoolPrefs(index) = value;
}

constexpr const char* kGathering = "Gathering information. Type Ctrl+. or Escape to cancel.";
constexpr const char* kExporting = "Exporting information. Type Ctrl+. or Escape to cancel.";

}  // namespace

FileExportWin::FileExportWin() : platform::Window(Frame::Document) {
  SetTitle("Export File List");
  SetBounds(140, 140, 347, 264);
  SetResizeable(false);
  auto smallText = [](platform::Control* c) { c->SetTextFont("SmallSystem"); };
  StaticText1 = Add<platform::StaticText>("Export file names and:", 20, 14, 174, 20);
  // A caption's index is also its index in CB and kColumnPrefs, and ExportTo reads the boxes by
  // the same numbers, so a new order has to be made in all of them together.
  const char* captions[4] = {"Path", "Type/Creator", "Size", "Modified"};
  const int32_t lefts[4] = {20, 78, 186, 243}, widths[4] = {46, 96, 45, 84};
  for (int i = 0; i < 4; ++i) {
    CB[i] = Add<platform::CheckBox>(captions[i], lefts[i], 46, widths[i], 20);
    smallText(CB[i]);
    CB[i]->Action = [this, i] { Reported("FileExportWin:columnsCB:Action", [&] { CB_Action(i); }); };
  }
  StaticText2 = Add<platform::StaticText>("For:", 20, 78, 25, 20);
  Rectangle1 = Add<platform::RectangleControl>(48, 78, 279, 68);
  source = Add<platform::StaticText>("", 54, 84, 268, 56);
  source->SetMultiLine(true);
  smallText(source);
  source->MouseEnter = [this] { source_MouseEnter(); };
  Nested = Add<platform::CheckBox>("Export nested files and folders", 20, 158, 188, 20);
  smallText(Nested);
  Nested->Action = [this] { Nested_Action(); };
  prog = Add<platform::ProgressBar>(212, 158, 115, 20);
  prog->SetVisible(false);
  status = Add<platform::StaticText>("Label:", 20, 186, 307, 20);
  smallText(status);
  status->SetVisible(false);
  pb[1] = Add<platform::PushButton>("Cancel", 155, 224, 80, 20);
  pb[1]->SetCancel(true);
  pb[0] = Add<platform::PushButton>("Export", 247, 224, 80, 20);
  pb[0]->SetDefault(true);
  for (int i = 0; i < 2; ++i)
    pb[i]->Action = [this, i] { Reported("FileExportWin.pb().Action", [&] { pb_Action(i); }); };
}

void FileExportWin::init(const platform::FolderItem& folder) {
  Guarded("FileExportWin.init", [&] {
    if (folder.IsNil()) return;
    if (exporting_) {
      // One export at a time: the running one keeps its folder and file.
      BringToFront();
      TLFAlertAskConfirmMethods::myAlert(kBusyMessage, true);
      return;
    }
    // While filling_ is set, CB_Action and Nested_Action store nothing, so loading the boxes can't
    // be taken for a change by the user.
    filling_ = true;
    for (int i = 0; i < 4; ++i) CB[i]->SetValue(PrefValue(kColumnPrefs[i]));
    Nested->SetValue(PrefValue(kNestedPref));
    filling_ = false;
    source->SetText(folder.DisplayPath());
    src = folder;
    Show();
    BringToFront();
  });
}

void FileExportWin::CB_Action(int index) {
  // Each change is stored at once, so it is kept even when the window closes without an export.
  if (!filling_) SetPref(kColumnPrefs[index], CB[index]->Value());
}

void FileExportWin::Nested_Action() {
  if (!filling_) SetPref(kNestedPref, Nested->Value());
}

void FileExportWin::source_MouseEnter() { source->SetHelpTag(source->Text()); }

void FileExportWin::pb_Action(int index) {
  if (index == 1) {
    CancelExport();
    return;
  }
  ExportFiles();
}

namespace {

// The folder's name followed by " file list.txt"; a volume's top folder goes by the
// volume's name, as the browser shows it ("/" is no name a file can start with).
std::string SuggestedName(const platform::FolderItem& folder) {
  const std::string name =
      folder.IsVolumeRoot() ? platform::VolumeInfo::Of(folder.Path()).Name : folder.DisplayName();
  return name.empty() || name.find('/') != std::string::npos ? "file list.txt" : name + " file list.txt";
}

// The user's Documents where there is one the user may write to, else home.
platform::FolderItem SuggestedFolder() {
  const platform::FolderItem documents = Globals::GetSpecialFolder("T");
  if (!documents.IsNil() && documents.Directory() && documents.IsWriteable()) return documents;
  return Globals::GetSpecialFolder("H");
}

}  // namespace

void FileExportWin::ExportFiles() {
  Guarded("FileExportWin.ExportFiles", [&] {
    if (exporting_) return;  // Export is disabled meanwhile; a press that got through changes nothing
    if (src.IsNil()) {
      Close();
      return;
    }
    platform::FolderItem target =
        platform::AskSaveFile("Save exported file information as...", SuggestedName(src), SuggestedFolder(), this);
    if (target.IsNil()) {
      Close();
      return;
    }
    ExportTo(target);
  });
}

void FileExportWin::ExportTo(const platform::FolderItem& target) {
  Guarded("FileExportWin.GetFiles", [&] {
    if (exporting_) {
      TLFAlertAskConfirmMethods::myAlert(kBusyMessage, true);
      return;
    }
    if (src.IsNil() || target.IsNil()) return;
    // The boxes are read here on the GUI thread and the worker's init copies the values, so a
    // click during the run changes the saved setting but not this export.
    ExportColumns columns;
    columns.Path = CB[0]->Value();
    columns.TypeCreator = CB[1]->Value();
    columns.Size = CB[2]->Value();
    columns.Modified = CB[3]->Value();
    exporting_ = true;
    pb[0]->SetEnabled(false);
    // The number of items isn't known until ExportWriting, so the maximum stays 0 while the worker
    // gathers.
    prog->SetMaximum(0);
    prog->SetVisible(true);
    status->SetText(kGathering);
    status->SetVisible(true);
    // Every export needs a new worker: Kill is never set back to false, and the cancel keys count
    // from the moment the thread is made.
    worker_ = platform::New<ExportThread>();
    worker_->init(src, target, Nested->Value(), columns, this);
    worker_->Run();
  });
}

void FileExportWin::ExportWriting(size_t itemCount) {
  status->SetText(kExporting);
  prog->SetMaximum(static_cast<int64_t>(itemCount));
  prog->SetValue(0);
}

void FileExportWin::ExportProgress(size_t done, size_t total) {
  // While gathering, the worker passes a total of 0 and the bar is left alone. During writing, a
  // report of 512 out of 3000 sets it to 512 against the maximum of 3000 from ExportWriting.
  if (total > 0) prog->SetValue(static_cast<int64_t>(done));
}

void FileExportWin::ExportEnded(End how, const std::string& message) {
  exporting_ = false;
  worker_ = nullptr;
  pb[0]->SetEnabled(true);
  // A stop without the cancel keys, and an unexpected error, which the worker reports by itself,
  // come with an empty message and show no alert.
  if (how != End::Done && !message.empty()) TLFAlertAskConfirmMethods::myAlert(message, true);
  Close();
}

void FileExportWin::StopWorker() {
  if (worker_) {
    // Kill alone isn't enough, as the worker sees it only at its next check. Disown clears the
    // owner on the GUI thread, where Tell also reads it, so a report still on its way finds no
    // owner. A second call finds worker_ empty, so CancelExport and Event_Close can both come
    // through here.
    worker_->Kill.store(true);
    worker_->Disown();
    worker_ = nullptr;
  }
  exporting_ = false;
}

void FileExportWin::CancelExport() {
  StopWorker();
  Close();
}

bool FileExportWin::Event_Close() {
  StopWorker();
  return false;
}

// Which notification came makes no difference: each one clears both application flags and brings
// the window to the front.
void FileExportWin::HandleNotification(const platform::Ref<Notification>&) {
  Guarded("FileExportWin.HandleNotification", [&] {
    App()->Ignore = false;
    App()->FileOpenDialog = false;
    Show();
    BringToFront();
  });
}

FileExportWin* FileExportWin::Instance() { return OpenOrMakeWindow<FileExportWin>(); }

namespace Globals {
bool HasExportWin() { return FindWindow<FileExportWin>(false) != nullptr; }
}  // namespace Globals
