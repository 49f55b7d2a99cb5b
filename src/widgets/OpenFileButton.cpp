/*
 * Adds a check box to a file dialog and passes each click to the receiver registered at
 * construction. The notification carries the command but not the tick, so a receiver that needs it
 * asks state().
 */
#include "widgets/OpenFileButton.h"

#include "core/SingleStringNotification.h"
#include "platform/FileDialog.h"

OpenFileButton::OpenFileButton(double left, double top, double width, double height,
                               const std::string& command, const std::string& title,
                               Receiver& receiver)
    : Command(command), left_(left), top_(top), width_(width), height_(height), title_(title) {
  AddNotifier(receiver);
}

void OpenFileButton::AddTo(platform::FileDialog& panel) {
  panel_ = &panel;
  box_ = panel.AddCheckBox(static_cast<int32_t>(left_), static_cast<int32_t>(top_),
                           static_cast<int32_t>(width_), static_cast<int32_t>(height_), title_,
                           [this] { Event_Action(); });
}

// Before AddTo, panel_ is null and the test stops there, so the initial -1 is never looked up as a
// box.
int32_t OpenFileButton::state() const { return panel_ && panel_->CheckBoxValue(box_) ? 1 : 0; }

void OpenFileButton::Event_Action() {
  NotifyAll(platform::New<SingleStringNotification>(Command, nullptr, "", ""));
}

std::any OpenFileButton::Data() const { return Command; }
