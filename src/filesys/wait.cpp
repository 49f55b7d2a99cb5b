#include "filesys/wait.h"

#include <cmath>
#include <string>
#include <vector>

#include "core/AppServices.h"
#include "core/Globals_SizeTexts.h"
#include "core/Guard.h"
#include "filesys/FileCommands.h"
#include "widgets/WindowLimits.h"

namespace {
constexpr int32_t kShortHeight = 100;
constexpr int32_t kTallHeight = 132;
}  // namespace

wait::wait() : ModalTypeWindow(Frame::Floating) {
  SetTitle("");
  SetBounds(Left(), Top(), 290, kShortHeight);
  SetWindowLimits(*this, kWindowMinSide, kShortHeight, kWindowMaxSide, kTallHeight);
  SetResizeable(false);
  SetCloseButton(false);
  CenterOnScreen();
  pb = Add<platform::ProgressBar>(12, 60, 258, 20);
  pb->SetMaximum(0);
  pb->SetValue(0);
  st = Add<platform::StaticText>("", 12, 14, 258, 34);
  st->SetMultiLine(true);
  st->SetTextFont("SmallSystem");
  st->SetTextAlign(platform::StaticText::AlignLeft);
  StopBtn = Add<platform::PushButton>("Stop", 190, 92, 80, 20);
  StopBtn->SetTextFont("SmallSystem");
  StopBtn->SetVisible(false);
  StopBtn->Action = [this] { StopBtn_Action(); };
}

void wait::Forget() {
  if (Globals::waitWin.Get() == this) Globals::waitWin = nullptr;
}

void wait::Open() { Globals::waitWin = this; }

bool wait::Event_Close() {
  Forget();
  return false;
}

void wait::StopBtn_Action() {
  Reported("wait.StopBtn.Action", [&] {
    // A second press while the batch winds down would stop it twice.
    StopBtn->SetEnabled(false);
    FileCommands()->StopCopier();
  });
}

void wait::ShowNow() {
  st->Refresh();
  Show();
}

void wait::init(const std::string& message, const std::string& title) {
  st->SetText(message);
  SetTitle(title);
  ShowNow();
}

void wait::init(const std::string& message, double fraction) {
  st->SetText(message);
  pb->SetValue(static_cast<int64_t>(std::llround(fraction * 100.0)));
  ShowNow();
}

// The status line with the name in quotes. A name too long for the caption is cut short
// with an ellipsis inside the quotes, so that the closing quote and the byte counts stay
// in view.
std::string wait::StatusLine(const std::string& name, const std::string& operation, const std::string& counts) const {
  auto line = [&](const std::string& shown) {
    std::string text = operation;
    if (!name.empty()) text += " \"" + shown + "\"";
    return text + counts;
  };
  if (name.empty() || st->Fits(line(name))) return line(name);
  // The longest start of the name (cut between characters) that fits with the ellipsis.
  std::vector<size_t> cuts;
  for (size_t i = 0; i < name.size(); ++i)
    if ((static_cast<unsigned char>(name[i]) & 0xC0) != 0x80) cuts.push_back(i);
  size_t lo = 0, hi = cuts.size();  // cuts[lo] fits (or nothing does); cuts[hi] does not
  while (hi - lo > 1) {
    const size_t mid = (lo + hi) / 2;
    if (st->Fits(line(name.substr(0, cuts[mid]) + "\u2026"))) lo = mid;
    else hi = mid;
  }
  return line(name.substr(0, cuts.empty() ? 0 : cuts[lo]) + "\u2026");
}

void wait::init(const std::string& name, const std::string& operation, const platform::FileOperationStatus* status) {
  Guarded("wait.init1", [&] {
    StopBtn->SetVisible(true);
    SetHeight(MaxHeight());
    std::string counts;
    if (status) {
      counts = " (" + Globals::FormatBytes(status->BytesComplete) + " of " + Globals::FormatBytes(status->TotalBytes) +
               ")";
      pb->SetMaximum(status->TotalBytes);
      pb->SetValue(status->BytesComplete);
    }
    st->SetText(StatusLine(name, operation, counts));
    ShowNow();
  });
}

namespace Globals {
platform::WindowWeakRef<class wait> waitWin;
}  // namespace Globals
