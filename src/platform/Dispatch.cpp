#include "platform/Dispatch.h"

#include <iostream>

#include "platform/Application.h"
#include "platform/Exceptions.h"

namespace platform {

void Dispatch(const std::function<void()>& body) noexcept {
  try {
    body();
  } catch (...) {
    try {
      auto error = CurrentException();
      if (auto* app = Application::Instance()) {
        app->DeliverUnhandledException(*error);
      } else {
        std::cerr << "Unhandled exception: " << error->ClassName() << ": " << error->Message << std::endl;
      }
    } catch (...) {
      // Even the report failed (out of memory); nothing more may reach Qt.
    }
  }
}

}  // namespace platform
