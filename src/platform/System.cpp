#include "platform/System.h"

#include <QApplication>
#include <QCursor>
#include <malloc.h>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QStyleHints>

#include <chrono>

#include "platform/MouseCursor.h"

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

// Taken when the program's static objects are made, which is before main runs.
const Clock::time_point g_start = Clock::now();

FontSpec SpecOf(const QFont& font) {
  int32_t size = font.pointSize();
  if (size <= 0) size = 12;  // a font set in pixels; nearest honest point size
  return FontSpec{font.family().toStdString(), size};
}

MouseCursor g_cursor = MouseCursor::None;
bool g_overridden = false;

Qt::CursorShape ShapeOf(MouseCursor cursor) {
  switch (cursor) {
    case MouseCursor::Watch: return Qt::WaitCursor;
    case MouseCursor::IBeam: return Qt::IBeamCursor;
    case MouseCursor::PointingHand: return Qt::PointingHandCursor;
    case MouseCursor::Cross: return Qt::CrossCursor;
    case MouseCursor::SplitterHorizontal: return Qt::SplitHCursor;
    case MouseCursor::SplitterVertical: return Qt::SplitVCursor;
    case MouseCursor::None:
    case MouseCursor::Arrow: break;
  }
  return Qt::ArrowCursor;
}

}  // namespace

void Beep() { QApplication::beep(); }

void ReleaseFreedMemory() { ::malloc_trim(0); }

void KeepLargeBlocksApart() {
  // The allocator raises its threshold for mapping a block of its own each time such a
  // block is freed, up to 32 MiB, and from then on carves the large short-lived arrays of
  // a long listing (a batch of rows, sort keys) out of the heap among the small row
  // records; freed, they leave holes the next listing fills only in part, and the heap
  // grows with each reload of a folder of a million. A fixed threshold keeps every large
  // block in a mapping of its own, given back whole when it is freed.
  ::mallopt(M_MMAP_THRESHOLD, 128 * 1024);
}

int64_t System::Ticks() { return Microseconds() * 60 / 1000000; }

int64_t System::Microseconds() {
  return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - g_start).count();
}

int32_t System::MouseX() { return QCursor::pos().x(); }
int32_t System::MouseY() { return QCursor::pos().y(); }
bool System::MouseDown() { return QGuiApplication::mouseButtons() != Qt::NoButton; }

int32_t System::DoubleClickTime() {
  if (!qGuiApp) return 400;
  return QGuiApplication::styleHints()->mouseDoubleClickInterval();
}

int32_t System::DoubleClickTicks() { return (DoubleClickTime() * 60 + 999) / 1000; }

FontSpec System::SystemFont() { return SpecOf(QFontDatabase::systemFont(QFontDatabase::GeneralFont)); }

FontSpec System::SmallSystemFont() {
  FontSpec general = SystemFont();
  FontSpec small = SpecOf(QFontDatabase::systemFont(QFontDatabase::SmallestReadableFont));
  // Many desktops report no smaller font; the small font is then two points smaller.
  if (small.Size >= general.Size) small = FontSpec{general.Name, general.Size > 10 ? general.Size - 2 : general.Size};
  return small;
}

FontSpec System::ResolveFont(const std::string& name, int32_t size) {
  const QString n = QString::fromStdString(name);
  FontSpec spec;
  if (n.compare(QLatin1String("SmallSystem"), Qt::CaseInsensitive) == 0)
    spec = SmallSystemFont();
  else if (n.isEmpty() || n.compare(QLatin1String("System"), Qt::CaseInsensitive) == 0)
    spec = SystemFont();
  else
    spec = FontSpec{name, SystemFont().Size};
  if (size > 0) spec.Size = size;
  return spec;
}

void SetMouseCursor(MouseCursor cursor) {
  if (!qGuiApp) return;
  const bool plain = cursor == MouseCursor::None || cursor == MouseCursor::Arrow;
  // One override cursor of our own at most, so that restoring it leaves any other
  // override cursor (a drag, a dialog's wait cursor) in place.
  if (plain) {
    if (g_overridden) QGuiApplication::restoreOverrideCursor();
    g_overridden = false;
  } else if (g_overridden) {
    QGuiApplication::changeOverrideCursor(QCursor(ShapeOf(cursor)));
  } else {
    QGuiApplication::setOverrideCursor(QCursor(ShapeOf(cursor)));
    g_overridden = true;
  }
  g_cursor = cursor;
}

MouseCursor CurrentMouseCursor() { return g_cursor; }

void SetAutomaticBusyCursor(bool on) { (void)on; }

}  // namespace platform
