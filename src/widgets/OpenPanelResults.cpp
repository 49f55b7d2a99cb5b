#include "widgets/OpenPanelResults.h"

#include "core/Guard.h"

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
