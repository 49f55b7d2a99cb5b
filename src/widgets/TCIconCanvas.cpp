#include "widgets/TCIconCanvas.h"

#include "core/Guard.h"
#include "platform/Bundle.h"
#include "platform/ExecutableFile.h"

namespace {

// The program's own item: the bundle three levels above the executable when it runs
// from one (an AppDir's usr/bin), else the executable itself. A program outside a bundle
// would otherwise show whatever folder happens to lie three levels up.
platform::FolderItem ProgramItem() {
  platform::FolderItem exe = platform::ExecutableFile();
  if (exe.IsNil()) return {};
  platform::FolderItem up = exe;
  for (int i = 0; i < 3 && !up.IsNil(); ++i) up = up.Parent();
  if (!up.IsNil() && platform::Bundle::IsPackage(up.Path())) return up;
  return exe;
}

}  // namespace

TCIconCanvas::TCIconCanvas(platform::Window& window, int32_t left, int32_t top, int32_t width, int32_t height)
    : platform::Canvas(window, left, top, width, height) {
  SetItem(ProgramItem());
}

TCIconCanvas::~TCIconCanvas() = default;

void TCIconCanvas::SetItem(const platform::FolderItem& item) {
  theIcon.reset();
  pFolderItem = item;
}

void TCIconCanvas::SetCreator(const std::string& creator) {
  theIcon.reset();
  pCreator = creator;
}

void TCIconCanvas::SetType(const std::string& type) {
  theIcon.reset();
  pType = type;
}

MacIcon& TCIconCanvas::Icon() {
  return Guarded("TCIconCanvas.Icon", [&]() -> MacIcon& {
    if (theIcon) return *theIcon;
    if (!pFolderItem.IsNil()) theIcon = std::make_unique<MacIcon>(pFolderItem);
    else if (!pCreator.empty()) theIcon = std::make_unique<MacIcon>(pCreator, pType);
    else theIcon = std::make_unique<MacIcon>(pType);
    theIcon->SetSize(Width());
    return *theIcon;
  });
}

int32_t TCIconCanvas::Transform() { return Icon().Transform(); }
void TCIconCanvas::SetTransform(int32_t transform) { Icon().SetTransform(transform); }

bool TCIconCanvas::Selected() {
  return (Icon().Transform() & MacIcon::kTransformSelected) == MacIcon::kTransformSelected;
}

void TCIconCanvas::SetSelected(bool selected) {
  Guarded("TCIconCanvas.Selected(Boolean)", [&] {
    if (Selected() == selected) return;
    Icon().SetTransform(Icon().Transform() ^ MacIcon::kTransformSelected);
    Refresh(true);
  });
}

void TCIconCanvas::Event_Open() {
  oldWidth = Width();
  oldHeight = Height();
  platform::Canvas::Event_Open();
}

void TCIconCanvas::PaintIcon(platform::Graphics& g) {
  if (oldWidth != Width() || oldHeight != Height()) {
    Icon().SetSize(Width());
    oldWidth = Width();
    oldHeight = Height();
    if (Resized) Resized();
  }
  // The canvas's own graphics start at its top-left corner.
  Icon().Draw(g, 0, 0);
}

void TCIconCanvas::Event_Paint(platform::Graphics& g) {
  try {
    Guarded("TCIconCanvas.Paint", [&] { PaintIcon(g); });
  } catch (...) {
    // A paint that fails keeps failing at every repaint; it is reported the first time.
    if (paintFailureReported_) return;
    paintFailureReported_ = true;
    throw;
  }
}
