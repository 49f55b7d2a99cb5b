// Undoing the launcher's last step.
#include "core/Guard.h"
#include "launcher/actions/LauncherUndo.h"
#include "launcher/window/Launcher.h"

// UndoStep does the undoing and hands back an outcome; this method only redraws what the outcome
// names.
void Launcher::HandleUndo() {
  Guarded("Launcher.HandleUndo", [&] {
    if (!Undoer) return;
    UndoOutcome outcome = UndoStep(*Undoer);
    // A returned step takes the place of the one just run, so the following call runs it; without
    // one, Undoer keeps its present step.
    if (outcome.next) Undoer = outcome.next;
    using Show = UndoOutcome::Show;
    switch (outcome.show) {
      case Show::Nothing: break;
      case Show::Applications:
        // Reselected by ID; after a removal the first row.
        ShowApplications(outcome.id ? std::to_string(outcome.id) : std::string(), false);
        break;
      case Show::ApplicationsNoSelection: ShowApplications(std::string(), true); break;
      case Show::Documents:
      case Show::DocumentsFocus: {
        const int32_t row = FindAppInProgramList(outcome.id);
        // An entry that is not in the program list leaves both lists as they are.
        if (row >= 0 && row < programsList->ListCount()) {
          programsList->SetListIndex(row);
          ShowDocuments(outcome.id);
          // Row 0 exists only in a filled list, so an empty one gets no focus.
          if (outcome.show == Show::DocumentsFocus && docsList->ListCount() > 0) {
            docsList->SetFocus();
            docsList->SetListIndex(0);
          }
        }
        break;
      }
    }
    Event_EnableMenuItems();
  });
}
