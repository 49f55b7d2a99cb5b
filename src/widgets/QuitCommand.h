#pragma once
// Turns the application's Quit command off while a modal question is up, so that quitting
// cannot pull the program away under an open question. Questions can be stacked (a text
// question over a confirmation sheet), so the calls are counted: each open question
// holds Quit off, and Quit comes back only when the last of them has closed. A close
// without a matching open is ignored.
#include "platform/Application.h"
#include "platform/MenuBar.h"

inline void SetQuitCommandEnabled(bool enabled) {
  static int questionsOpen = 0;
  if (!enabled)
    ++questionsOpen;
  else if (questionsOpen > 0)
    --questionsOpen;
  auto* app = platform::Application::Instance();
  if (app && app->MenuBar) app->MenuBar->SetQuitEnabled(questionsOpen == 0);
}
