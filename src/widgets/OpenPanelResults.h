#pragma once
// The answer of an open panel, as the asking window receives it inside a
// VariantNotification: the items the user chose, the request's calling-method key, the
// asking window's handle and how the panel ended. Made once when the panel ends and not
// changed afterwards.
#include <cstdint>
#include <string>

#include "core/Notification.h"
#include "platform/Array.h"
#include "platform/FolderItem.h"
#include "platform/Ref.h"

class OpenPanelResults {
 public:
  // The arguments come in another order than the fields.
  OpenPanelResults(int32_t windowHandle, const std::string& callingMethod,
                   const platform::Array<platform::FolderItem>& chosen, int32_t returnCode);

  // The record a notification carries, nil when it is no panel's answer. Every window
  // that asks for a panel reads its answer through this, and only through this.
  static platform::Ref<OpenPanelResults> From(const platform::Ref<Notification>& n);

  // The chosen items in the panel's order, then one nil entry, so that entry 0 may be
  // read without looking at the count. The panel reports only the nil entry after a
  // Cancel.
  platform::Array<platform::FolderItem> files;
  std::string CallingMethod;
  int32_t SourceWindowHandle = 0;
  // 0 when the user cancelled, anything else when the user confirmed.
  int32_t Results = 0;
};
