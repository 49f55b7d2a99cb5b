/*
 * Collects the fields of the download form once, in the constructor.
 */
#include "settings_online/UpdatePostDictionary.h"

#include "core/Guard.h"
#include "settings_online/DesktopActions.h"

UpdatePostDictionary::UpdatePostDictionary(const std::string& appName, const std::string& version) {
  Guarded("UpdatePostDictionary.Constructor", [&] {
    fields_.emplace_back("appName", appName);
    fields_.emplace_back("current_version", version);
    const std::string address = DesktopActions::Current().localAddress();
    if (!address.empty() && address != "0.0.0.0") fields_.emplace_back("ip_address", address);
    fields_.emplace_back("request_source", "In-application");
  });
}
