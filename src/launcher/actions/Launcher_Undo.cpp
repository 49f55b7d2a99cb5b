// Undoing the launcher's last step.
#include "core/Guard.h"
#include "launcher/actions/LauncherUndo.h"
#include "launcher/window/Launcher.h"

void Launcher::HandleUndo() {
  Guarded("Launcher.HandleUndo", [&] {
    if (!Undoer) return;
    UndoOutcome outcome = UndoStep(*Undoer);
    if (outcome.next) Undoer = outcome.next;
    if (outcome.show != UndoOutcome::Show::Nothing) ShowApplications();
  });
}
