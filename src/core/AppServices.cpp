// The application object's ground-floor side: the accessor every window uses, the holds
// on App.Ignore and the splash picture.
#include "core/AppServices.h"

#include "core/ProjectPictures.h"
#include "platform/Exceptions.h"

namespace {
AppServices* g_current = nullptr;
}  // namespace

AppServices::AppServices(int& argc, char** argv) : platform::Application(argc, argv) { g_current = this; }
AppServices::~AppServices() { _Forget(this); }

void AppServices::_Forget(AppServices* app) {
  if (g_current == app) g_current = nullptr;
}

AppServices* App() {
  if (!g_current) throw platform::NilObjectException("the application object does not exist");
  return g_current;
}

AppIgnoreHold::AppIgnoreHold() : state_(g_current ? &g_current->Ignore : nullptr) {
  if (state_) state_->Hold();
}
AppIgnoreHold::~AppIgnoreHold() {
  if (state_ && g_current && state_ == &g_current->Ignore) state_->Release();
}
int AppIgnoreHold::Held() { return g_current ? g_current->Ignore.Holds() : 0; }

platform::Ref<platform::Picture> AppServices::GetSplashArt() { return DrawSplashArt(); }
