// Placeholder until the full application object lands.
#include "platform/Application.h"

#include <QApplication>

#include <iostream>

#include "platform/Dispatch.h"

namespace platform {

namespace {
Application* g_instance = nullptr;
}

struct Application::Impl {
  std::unique_ptr<QApplication> ownApp;
  bool quitRequested = false;
  bool hidden = false;
};

Application::Application(int& argc, char** argv) : d_(std::make_unique<Impl>()) {
  if (!QCoreApplication::instance()) d_->ownApp = std::make_unique<QApplication>(argc, argv);
  g_instance = this;
}

Application::~Application() {
  if (g_instance == this) g_instance = nullptr;
}

Application* Application::Instance() { return g_instance; }

int Application::Run() {
  QMetaObject::invokeMethod(qApp, [this] { Dispatch([this] { Event_Open(); }); }, Qt::QueuedConnection);
  return QCoreApplication::exec();
}

void Application::Quit(int exitStatus) {
  if (d_->quitRequested) return;
  d_->quitRequested = true;
  Dispatch([this] { Event_Close(); });
  QCoreApplication::exit(exitStatus);
}

bool Application::QuitRequested() const { return d_->quitRequested; }
void Application::Hide() { d_->hidden = true; }
void Application::ShowAgain() { d_->hidden = false; }
bool Application::Hidden() const { return d_->hidden; }

void Application::DeliverUnhandledException(RuntimeException& error) noexcept {
  try {
    if (Event_UnhandledException(error)) return;
  } catch (...) {
  }
  std::cerr << "Unhandled exception: " << error.ClassName() << ": " << error.Message << std::endl;
}

bool Application::ListenForOtherInstances() { return false; }
bool Application::ForwardToRunningInstance(const std::string&) { return false; }

void Dispatch(const std::function<void()>& body) noexcept {
  try {
    body();
  } catch (...) {
    auto e = CurrentException();
    if (auto* app = Application::Instance()) {
      app->DeliverUnhandledException(*e);
    } else {
      std::cerr << "Unhandled exception: " << e->ClassName() << ": " << e->Message << std::endl;
    }
  }
}

}  // namespace platform
