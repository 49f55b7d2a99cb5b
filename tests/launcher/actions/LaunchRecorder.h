#pragma once
// A stand-in for the system's launching: records every argument vector and every hand-off
// to the desktop's default handler instead of starting anything. While one exists it is
// the launch services' backend; private XDG folders hold the desktop entries it is given.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "platform/LaunchServices.h"
#include "support/TestEnvironment.h"

struct LaunchRecorder : platform::LaunchBackend {
  struct DesktopOpen {
    std::string target;
    bool isFile = false;
  };
  std::vector<std::vector<std::string>> started;
  std::vector<DesktopOpen> opened;
  // Programs that fail to start.
  std::set<std::string> broken;
  bool desktopWorks = true;

  LaunchRecorder() { platform::LaunchServices::SetBackend(this); }
  ~LaunchRecorder() override { platform::LaunchServices::SetBackend(nullptr); }

  bool StartDetached(const std::vector<std::string>& argv, const std::string&, std::string* error) override {
    if (broken.count(argv[0])) {
      if (error) *error = "could not start " + argv[0];
      return false;
    }
    started.push_back(argv);
    return true;
  }
  bool OpenWithDesktop(const std::string& target, bool isFile, std::string* error) override {
    if (!desktopWorks) {
      if (error) *error = "no handler";
      return false;
    }
    opened.push_back({target, isFile});
    return true;
  }
  void Clear() {
    started.clear();
    opened.clear();
  }
};

// Private desktop-entry folders: nothing installed on the machine takes part.
struct PrivateDesktop {
  std::string data, config, apps;
  ~PrivateDesktop() {
    for (const char* v : {"XDG_DATA_DIRS", "XDG_CONFIG_DIRS"}) unsetenv(v);
  }
  PrivateDesktop() {
    data = testsupport::MakeTempDir("xdg-data");
    config = testsupport::MakeTempDir("xdg-config");
    apps = data + "/applications";
    std::string cmd;
    std::filesystem::create_directories(apps);
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    // The system's MIME database stays visible; its desktop entries do not.
    const std::string sys = testsupport::MakeTempDir("xdg-sys");
    std::error_code ec;
    std::filesystem::create_directory_symlink("/usr/share/mime", sys + "/mime", ec);
    setenv("XDG_DATA_DIRS", sys.c_str(), 1);
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    setenv("XDG_CONFIG_DIRS", (config + "/none").c_str(), 1);
    unsetenv("XDG_CURRENT_DESKTOP");
  }
  // Writes applications/<id> and returns its path.
  std::string Entry(const std::string& id, const std::string& body) {
    std::string path = apps + "/" + id;
    std::ofstream(path) << "[Desktop Entry]\nType=Application\n" << body;
    return path;
  }
  void Default(const std::string& mime, const std::string& id) {
    std::ofstream(config + "/mimeapps.list", std::ios::app) << "[Default Applications]\n" << mime << "=" << id << "\n";
  }
};
