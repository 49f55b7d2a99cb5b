#pragma once
// A ready launcher with one or two application entries made for the test.
#include "core/AppFileTypes.h"
#include "core/BMenu.h"
#include "launcher/model/LauncherModelSupport.h"
#include "platform/Application.h"

namespace launcher_test {

class LauncherActions : public LauncherModel {
 protected:
  void SetUp() override {
    LauncherModel::SetUp();
    AppFileTypes::_Initialize();  // the launcher window's lists need them
    ASSERT_TRUE(Prefs::ReadLauncherPrefs());  // no file yet: ready with the file manager
    ASSERT_TRUE(Prefs::LauncherReady());
    // The Undo item the records rename.
    platform::Application::Instance()->MenuBar = BMenu();
  }
  void TearDown() override {
    platform::Application::Instance()->MenuBar = nullptr;
    LauncherModel::TearDown();
  }
  // A new application entry, stored; its ID.
  platform::Ref<FileDict> AddApp(const std::string& name) {
    const std::string path =
        MakeFile(name + ".desktop", "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=true\n");
    auto app = platform::New<FileDict>(platform::FolderItem(path), Prefs::NewLauncherID(), name, true);
    Prefs::AddEntry(app);
    return app;
  }
  platform::Ref<FileDict> AddDoc(const platform::Ref<FileDict>& app, const std::string& file, int32_t id) {
    auto doc = platform::New<FileDict>(platform::FolderItem(MakeFile(file)), id, file, app->ID());
    Prefs::AddDocument(app->ID(), doc);
    return doc;
  }
  static std::string LauncherFile() { return ReadBytes(LauncherPath()); }
};

}  // namespace launcher_test
