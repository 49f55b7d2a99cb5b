#pragma once
// Launcher entries put straight into the stores, for the tests of the launcher's window
// and actions; nothing is written.
#include <string>

#include "launcher/model/FileDict.h"
#include "launcher/model/Prefs_Launcher.h"
#include "platform/FolderItem.h"

namespace launcher_test {

// An application entry for `path` (which need not exist).
inline platform::Ref<FileDict> StoreApp(const std::string& name, const std::string& path,
                                        const std::string& types = "TEXT", const std::string& creator = "") {
  AppFacts facts;
  facts.OSTypes = types;
  facts.Creator = creator;
  auto e = platform::New<FileDict>(platform::FolderItem(path), std::string(), Prefs::NewLauncherID(), name, facts);
  e->LauncherType(1);
  (*Prefs::LaunchApps)[e->ID()] = e;
  return e;
}

inline platform::Ref<FileDict> StoreDoc(const platform::Ref<FileDict>& app, const std::string& name,
                                        const std::string& path) {
  auto d = platform::New<FileDict>(platform::FolderItem(path), 0, name, app->ID());
  d->LauncherType(2);
  const int32_t id = Prefs::NewLauncherID();
  d->ID(id);
  app->AppendDoc(d, id);
  return d;
}

inline platform::Ref<FileDict> StoreLink(const platform::Ref<FileDict>& app, const std::string& name,
                                         const std::string& url) {
  auto d = platform::New<FileDict>(url, name, app->ID(), 0);
  d->SetWebLink(url);
  const int32_t id = Prefs::NewLauncherID();
  d->ID(id);
  app->AppendDoc(d, id);
  return d;
}

}  // namespace launcher_test
