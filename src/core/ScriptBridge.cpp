/*
 * Passes desktop requests to the platform layer and turns its answers into the texts and flags
 * that callers test. Nothing is kept between calls.
 */
#include "core/ScriptBridge.h"

#include "platform/AdminCommand.h"
#include "platform/Application.h"
#include "platform/Text.h"
#include "platform/Trash.h"
#include "platform/VolumeInfo.h"
#include "platform/Window.h"

namespace {
const char kOwnName[] = "Tallowfen";
}

std::string IsEjectable(const std::string& mountPoint) {
  return platform::VolumeInfo::IsEjectable(mountPoint) ? "true" : "false";
}

void ActivateTLF(const std::string& appName) {
  if (!platform::TextEquals(appName, kOwnName)) return;
  auto* app = platform::Application::Instance();
  // A hidden application is shown first, because the front window looked up next is activated only
  // if it is visible.
  if (app && app->Hidden()) app->ShowAgain();
  auto* front = platform::Window::FrontWindow();
  if (front && front->Visible()) front->Activate();
}

bool EmptyTrash(std::string* error) { return platform::Trash::Empty(error); }

std::string AuthShellCmd(const std::string& tool, const std::vector<std::string>& args) {
  const auto result = platform::AdminCommand::Run(tool, args);
  // A tool that ran and reported failure is as much a failure as one that never ran.
  if (!result.Succeeded()) return "failed";
  return result.Output;
}
