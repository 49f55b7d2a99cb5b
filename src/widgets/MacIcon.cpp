/*
 * Looks up a desktop icon by type code or file and draws it, hit-tests it or converts it to a
 * picture. The constructors settle iconRef, and an icon that was not found leaves it empty, so
 * drawing does nothing and no point is hit. Two caches sit on top: plotted_ holds the rendered
 * icon for one side and selected state, while icon holds the converted picture with its
 * background. The setters drop only icon, since Plotted notices a changed side or selection
 * itself.
 */
#include "widgets/MacIcon.h"

#include <algorithm>

#include "core/Guard.h"
#include "platform/Color.h"
#include "platform/Graphics.h"

namespace {

// All bits of the mask must be set; the cast ignores anything above the low 16 bits.
bool IsSelected(int32_t transform) {
  return (static_cast<uint16_t>(transform) & MacIcon::kTransformSelected) == MacIcon::kTransformSelected;
}

// Only -1 and -2 are told apart, as black and white; every other number gives the same light grey.
// A new icon starts with -2, so it converts over white.
platform::Color BrushColor(int32_t brush) {
  if (brush == -1) return platform::Color::RGB(0, 0, 0);
  if (brush == -2) return platform::Color::RGB(255, 255, 255);
  return platform::Color::RGB(236, 236, 236);
}

}  // namespace

MacIcon::MacIcon(const std::string& creator, const std::string& type) {
  Guarded("MacIcon.Constructor(String,String)", [&] {
    InitializeProperties();
    iconRef = GetIconRef(creator, type);
  });
}

MacIcon::MacIcon(const std::string& type) : MacIcon("macs", type) {}

MacIcon::MacIcon(const platform::FolderItem& item) {
  Guarded("MacIcon.Constructor(FolderItem)", [&] {
    InitializeProperties();
    iconRef = GetIconRef(item);
  });
}

MacIcon::~MacIcon() {
  try {
    Guarded("MacIcon.Destructor", [&] {
      if (IsValidIconRef(iconRef)) ReleaseIcon(iconRef);
    });
  } catch (...) {
    // Nothing may leave a destructor; releasing a key cannot fail anyway.
  }
}

void MacIcon::InitializeProperties() {
  Guarded("MacIcon.InitializeProperties", [&] {
    pSize = 32;
    pTransform = 0;
    pAlignment = 0;
    pBackground = -2;
  });
}

MacIcon::IconRef MacIcon::GetIconRef(const std::string& creator, const std::string& type) {
  return Guarded("MacIcon.GetIconRef(String,String) as Integer", [&]() -> IconRef {
    // No code, no icon: the desktop has nothing to show for an empty type.
    if (type.empty()) return std::nullopt;
    return platform::IconSource::IconForCodes(type, creator);
  });
}

MacIcon::IconRef MacIcon::GetIconRef(const platform::FolderItem& item) {
  return Guarded("MacIcon.GetIconRef(FolderItem) as Integer", [&]() -> IconRef {
    // A nil item raises here, as asking a missing object does; an item that is not
    // there has no icon.
    if (!item.Exists()) return std::nullopt;
    return platform::IconSource::IconFor(item.Path());
  });
}

bool MacIcon::IsValidIconRef(const IconRef& ref) {
  return Guarded("MacIcon.IsValidIconRef", [&] { return ref.has_value(); });
}

// Only the rendered picture is dropped. The key keeps its value and still counts as valid, so a
// later Plotted would render it again.
void MacIcon::ReleaseIcon(IconRef& ref) {
  Guarded("MacIcon.ReleaseIcon", [&] {
    if (IsValidIconRef(ref)) plotted_ = nullptr;
  });
}

// The arguments come in the order top, left, bottom, right, so callers pass y before x. Each is
// cut to 16 bits and comes through unchanged only within -32768 to 32767.
MacIcon::Rect MacIcon::GetRect(int32_t top, int32_t left, int32_t bottom, int32_t right) {
  return Guarded("MacIcon.GetRect", [&] {
    return Rect{static_cast<int16_t>(top), static_cast<int16_t>(left), static_cast<int16_t>(bottom),
                static_cast<int16_t>(right)};
  });
}

// The caller must have checked iconRef, which is dereferenced here without a test. A cached
// picture is reused only while both side and selected state match.
platform::Ref<platform::Picture> MacIcon::Plotted(int32_t side) {
  const bool selected = IsSelected(pTransform);
  if (!plotted_ || plottedSide_ != side || plottedSelected_ != selected) {
    plotted_ = platform::IconSource::Render(*iconRef, side, selected);
    plottedSide_ = side;
    plottedSelected_ = selected;
  }
  return plotted_;
}

void MacIcon::Draw(platform::Graphics& g, int32_t x, int32_t y) {
  Guarded("MacIcon.Draw", [&] {
    if (!IsValidIconRef(iconRef)) return;
    // The icon fills its rectangle, whose right and bottom edges lie outside it.
    const Rect r = GetRect(y, x, y + pSize - 1, x + pSize - 1);
    // At the default size of 32 and x = 0, right is 31 and the side is 31. Size 1 would give 0, so
    // the side is held at 1 or more.
    const int32_t side = std::max(1, r.right - r.left);
    if (platform::Ref<platform::Picture> pic = Plotted(side)) g.DrawPicture(*pic, r.left, r.top);
  });
}

bool MacIcon::ContainsPoint(int32_t x, int32_t y, int32_t px, int32_t py) {
  return Guarded("MacIcon.ContainsPoint(Integer,Integer,Integer,Integer) as Boolean", [&] {
    const Rect r = GetRect(y, x, y + pSize - 1, x + pSize - 1);
    if (!IsValidIconRef(iconRef)) return false;
    // Left and top count as inside, right and bottom do not: size 32 at 0 accepts 0 to 30. This
    // also keeps the offsets passed to OpaqueAt from going negative.
    if (px < r.left || px >= r.right || py < r.top || py >= r.bottom) return false;
    platform::Ref<platform::Picture> pic = Plotted(std::max(1, r.right - r.left));
    return pic && platform::IconSource::OpaqueAt(*pic, px - r.left, py - r.top);
  });
}

bool MacIcon::ContainsPoint(int32_t px, int32_t py) {
  // With the icon taken to be at the origin, px and py are offsets from its top left corner.
  return Guarded("MacIcon.ContainsPoint(Integer,Integer) as Boolean", [&] { return ContainsPoint(0, 0, px, py); });
}

platform::Ref<platform::Picture> MacIcon::Operator_Convert() {
  return Guarded("MacIcon.Operator_Convert", [&] {
    // Callers share one picture until a setter changes a value, so drawing into the result shows
    // up in later conversions.
    if (icon) return icon;
    icon = platform::New<platform::Picture>(pSize, pSize, 32);
    platform::Graphics& g = icon->Graphics();
    g.SetForeColor(BrushColor(pBackground));
    g.FillRect(0, 0, icon->Width(), icon->Height());
    Draw(g, 0, 0);
    return icon;
  });
}

void MacIcon::SetSize(int32_t size) {
  Guarded("MacIcon.Size(Integer)", [&] {
    if (size == pSize) return;
    // Sizes below 1 become 1, so the picture made in Operator_Convert never has a zero or negative
    // side.
    pSize = std::max(size, 1);
    icon = nullptr;
  });
}

void MacIcon::SetAlignment(int32_t alignment) {
  Guarded("MacIcon.Alignment(Integer)", [&] {
    if (alignment == pAlignment) return;
    pAlignment = alignment;
    icon = nullptr;
  });
}

void MacIcon::SetTransform(int32_t transform) {
  Guarded("MacIcon.Transform(Integer)", [&] {
    if (transform == pTransform) return;
    pTransform = transform;
    icon = nullptr;
  });
}

void MacIcon::SetBackground(int32_t background) {
  Guarded("MacIcon.Background(Integer)", [&] {
    if (background == pBackground) return;
    pBackground = background;
    // The background is painted only during conversion, so the rendered icon in plotted_ stays
    // usable.
    icon = nullptr;
  });
}
