#pragma once
// Turns the application's Quit command off while a modal question is up, and on again
// when it closes, so that quitting cannot pull the program away under an open question.
#include "platform/Application.h"
#include "platform/MenuBar.h"

inline void SetQuitCommandEnabled(bool enabled) {
  auto* app = platform::Application::Instance();
  if (app && app->MenuBar) app->MenuBar->SetQuitEnabled(enabled);
}
