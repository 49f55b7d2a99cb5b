/*
 * Fills the record from a finished panel's values and gets it back out of the notification that
 * carried it.
 */
#include "widgets/OpenPanelResults.h"

#include "core/Guard.h"
#include "core/VariantNotification.h"

OpenPanelResults::OpenPanelResults(int32_t windowHandle, const std::string& callingMethod,
                                   const platform::Array<platform::FolderItem>& chosen,
                                   int32_t returnCode) {
  Guarded("OpenPanelResults.Constructor", [&] {
    SourceWindowHandle = windowHandle;
    CallingMethod = callingMethod;
    files = chosen;
    Results = returnCode;
  });
}

platform::Ref<OpenPanelResults> OpenPanelResults::From(const platform::Ref<Notification>& n) {
  // A notification of another class gives nil here, and Content is then not called.
  const auto v = n.As<VariantNotification>();
  return v ? v->Content<OpenPanelResults>() : platform::Ref<OpenPanelResults>();
}
