#pragma once
// A canvas that shows one icon: that of a file or folder (Item), or else the desktop's
// icon for a type code (Type). The icon is as wide as the canvas. A new canvas shows the
// program's own icon. Its Selected look reaches through to the icon's transform.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/Canvas.h"
#include "platform/FolderItem.h"
#include "widgets/MacIcon.h"

class TCIconCanvas : public platform::Canvas {
 public:
  TCIconCanvas(platform::Window& window, int32_t left = 0, int32_t top = 0, int32_t width = 64,
               int32_t height = 64);
  ~TCIconCanvas() override;

  platform::FolderItem Item() const { return pFolderItem; }
  // Setting the item or the type drops the icon; the next paint makes the new one.
  void SetItem(const platform::FolderItem& item);
  std::string Creator() const { return pCreator; }
  void SetCreator(const std::string& creator);
  std::string Type() const { return pType; }
  void SetType(const std::string& type);

  int32_t Transform();
  void SetTransform(int32_t transform);
  bool Selected();
  // Redraws when the state changes.
  void SetSelected(bool selected);

  // Raised from a paint that finds the canvas resized, after the icon has taken the new
  // width.
  std::function<void()> Resized;

  void Event_Open() override;
  void Event_Paint(platform::Graphics& g) override;

 protected:
  // The icon shown now, made on first use.
  MacIcon& Icon();

  std::unique_ptr<MacIcon> theIcon;
  std::string pCreator;
  std::string pType;
  platform::FolderItem pFolderItem;
  int32_t oldWidth = 0;
  int32_t oldHeight = 0;

 private:
  void PaintIcon(platform::Graphics& g);
  bool paintFailureReported_ = false;
};
