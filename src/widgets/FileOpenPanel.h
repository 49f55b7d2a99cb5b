#pragma once
// The program's open panel, for a file request (items matching a list of type codes and
// a list of extensions, or everything) or a folder request (plain folders only). It is
// begun by its constructor and never blocks; when the user ends it, confirmed or
// cancelled, it builds an OpenPanelResults record and sends it in a VariantNotification
// to the asking window, when that window is a Receiver and is still open.
//
// Optional check boxes under the file list: "Show invisible files" and "Allow all file
// types" (which lifts the type filter). They report their clicks back to the panel.
#include <cstdint>
#include <memory>
#include <string>

#include "core/Notifier.h"
#include "core/Receiver.h"
#include "platform/Array.h"
#include "platform/FileDialog.h"
#include "platform/FolderItem.h"
#include "platform/Ref.h"
#include "widgets/OpenFileButton.h"
#include "widgets/OpenPanelResults.h"

namespace platform {
class Window;
}

class FileOpenPanel : public Notifier, public Receiver, public std::enable_shared_from_this<FileOpenPanel> {
 public:
  // A file request. Types are four-character codes, bare or in single quotes ("'****'"
  // is any type); extensions come without the dot ("*" is any). Both empty: everything.
  FileOpenPanel(const std::string& message, const platform::FolderItem& folder,
                const std::string& fileName, const platform::Array<std::string>& types,
                const platform::Array<std::string>& extensions, const std::string& callerMethod,
                platform::Window* window, bool showInvisiblesBox, bool multipleSelection,
                bool chooseFolders);
  // A folder request, with the "Select" button and a New Folder button.
  FileOpenPanel(const std::string& message, const platform::FolderItem& folder,
                const std::string& fileName, const std::string& callerMethod,
                platform::Window* window, bool showInvisiblesBox, bool multipleSelection);
  ~FileOpenPanel() override;

  // The user ended the panel: 0 cancelled, anything else confirmed.
  void Event_savePanelDidEnd(int32_t returnCode);
  // Whether the panel offers `item`; the name is not consulted.
  bool Event_shouldShowFilename(const std::string& filename, const platform::FolderItem& item);

  void AddNotifier(Receiver& receiver) override;
  void RemoveNotifier(Receiver& receiver) override;
  void NotifyAll(const platform::Ref<Notification>& n) override;
  // The result record, nil before the panel ended.
  platform::Ref<OpenPanelResults> Data() const;
  // Clicks of the check boxes.
  void HandleNotification(const platform::Ref<Notification>& n) override;

  // "APPL,TEXT" gives 'APPL' and 'TEXT': every comma-separated code in single quotes,
  // nothing trimmed.
  static platform::Array<std::string> OSTypeStrToHFSArray(const std::string& codes);
  static platform::Array<std::string> OSTypeArrayToHFSArray(const platform::Array<std::string>& codes);

  // The record built when the panel ended.
  platform::Ref<OpenPanelResults> Results;

  // The platform dialog behind the panel.
  platform::FileDialog& Panel() { return panel_; }

 private:
  void Wire();
  void AssureAccessoryView();
  void AddShowInvisiblesCheckbox();
  void AddShowAllFileTypesCheckbox();
  // The asking window while it is open; nullptr when there was none or it has closed.
  platform::Window* SrcWin() const;
  platform::Array<platform::FolderItem> ChosenItems(int32_t returnCode) const;
  bool OfferFolder(const platform::FolderItem& item, bool& decided) const;
  bool OfferFile(const platform::FolderItem& item) const;

  // Declared first so that the check boxes go before the dialog holding them.
  platform::FileDialog panel_;
  std::string CallerMethod;
  std::unique_ptr<OpenFileButton> ShowInvisiblesCheckView;
  std::unique_ptr<OpenFileButton> ShowAllTypesCheckbox;
  bool AccView = false;
  // The asking window is remembered by its handle, so that one closed meanwhile is
  // recognised instead of being used.
  bool hasSrcWin_ = false;
  uint32_t srcHandle_ = 0;
  platform::Array<std::string> SavedFileTypes;
  bool AllTypes = false;
  bool ApplicationType = false;
  platform::Array<std::string> FileExtensions;
};
