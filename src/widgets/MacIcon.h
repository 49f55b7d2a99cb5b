#pragma once
// One icon of the desktop, fixed when the object is made: the icon of a type code under
// a creator code, of a type code alone (under the system creator "macs"), or the icon
// the desktop shows for a file or folder. It draws itself at a size (the side of its
// square), plain or with the selected look, hit-tests against its shape and turns into
// a picture on a background, cached until a setting changes.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/FolderItem.h"
#include "platform/IconSource.h"
#include "platform/Picture.h"
#include "platform/Ref.h"

namespace platform {
class Graphics;
}

class MacIcon {
 public:
  // The transform bit of the selected look.
  static constexpr int32_t kTransformSelected = 0x4000;

  MacIcon(const std::string& creator, const std::string& type);
  explicit MacIcon(const std::string& type);
  explicit MacIcon(const platform::FolderItem& item);
  ~MacIcon();
  MacIcon(const MacIcon&) = delete;
  MacIcon& operator=(const MacIcon&) = delete;

  // Draws the icon with its square's top-left corner at (x, y); nothing without an icon.
  void Draw(platform::Graphics& g, int32_t x, int32_t y);
  // Whether (px, py) hits the icon's shape when its square starts at (x, y).
  bool ContainsPoint(int32_t x, int32_t y, int32_t px, int32_t py);
  bool ContainsPoint(int32_t px, int32_t py);
  // The icon on its background as a Size x Size picture; the same picture until a
  // setting changes.
  platform::Ref<platform::Picture> Operator_Convert();

  int32_t Size() const { return pSize; }
  void SetSize(int32_t size);
  int32_t Alignment() const { return pAlignment; }
  void SetAlignment(int32_t alignment);
  int32_t Transform() const { return pTransform; }
  void SetTransform(int32_t transform);
  // -2 white, -1 black; any other brush is the desktop's window background.
  int32_t Background() const { return pBackground; }
  void SetBackground(int32_t background);

 protected:
  // A rectangle as the drawing calls take it: edges, right and bottom excluded.
  struct Rect {
    int16_t top, left, bottom, right;
  };
  using IconRef = std::optional<platform::IconKey>;

  static Rect GetRect(int32_t top, int32_t left, int32_t bottom, int32_t right);
  static IconRef GetIconRef(const std::string& creator, const std::string& type);
  static IconRef GetIconRef(const platform::FolderItem& item);
  static bool IsValidIconRef(const IconRef& ref);
  void ReleaseIcon(IconRef& ref);
  void InitializeProperties();

  int32_t pSize = 32;
  int32_t pTransform = 0;
  int32_t pAlignment = 0;
  IconRef iconRef;
  platform::Ref<platform::Picture> icon;
  int32_t pBackground = -2;

 private:
  // The icon drawn at the plotting size and transform, kept between paints.
  platform::Ref<platform::Picture> Plotted(int32_t side);
  platform::Ref<platform::Picture> plotted_;
  int32_t plottedSide_ = 0;
  bool plottedSelected_ = false;
};
