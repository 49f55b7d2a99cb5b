/*
 * Recognises three forms of application on disk and answers the same questions about each. Open
 * settles the kind once and keeps what later calls need: the parsed Info.plist for an AppBundle,
 * or the path of the desktop entry for the other two. The getters then branch on the kind. Those
 * that need the desktop entry load it again on each call, so they follow changes to it and give an
 * empty result once it can no longer be read.
 */
#include "platform/Bundle.h"

#include <QMimeDatabase>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/DesktopEntry.h"
#include "platform/detail/Path.h"

namespace fs = std::filesystem;

namespace platform {

namespace {

bool IsDir(const std::string& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

using detail::EndsWithNoCase;

// The desktop entry at the top of an AppDir.
std::string AppDirEntry(const std::string& dir) {
  std::error_code ec;
  // Stops at the first match in directory order, which is unspecified; a folder that cannot be
  // listed gives an empty path.
  for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
    if (EndsWithNoCase(it->path().filename().string(), ".desktop")) return it->path().string();
  return {};
}

bool IsAppDir(const std::string& dir) {
  return IsDir(dir) && ::access((dir + "/AppRun").c_str(), X_OK) == 0 && !AppDirEntry(dir).empty();
}

std::string InfoString(const std::optional<PlistValue>& info, const char* key) {
  if (!info) return {};
  const PlistValue* v = info->Find(key);
  // A value that is not a string counts as missing.
  return v && v->String() ? *v->String() : std::string();
}

}  // namespace

bool Bundle::IsPackage(const std::string& path) {
  return IsDir(path) && (EndsWithNoCase(path, ".app") || IsAppDir(path));
}

std::optional<Bundle> Bundle::Open(const std::string& path) {
  Bundle b;
  b.path_ = path;
  // Tested before the .app case, so a folder named X.app that holds an executable AppRun and a
  // desktop entry is an AppDir.
  if (IsDir(path) && IsAppDir(path)) {
    b.kind_ = Kind::AppDir;
    b.entryPath_ = AppDirEntry(path);
    return b;
  }
  if (IsDir(path) && EndsWithNoCase(path, ".app")) {
    b.kind_ = Kind::AppBundle;
    // A plist that cannot be read is parsed as empty text, and the bundle still opens. A top level
    // other than a dictionary is dropped, so lookups by key meet a dictionary or nothing.
    b.info_ = ParsePropertyList(detail::ReadWholeFile(path + "/Contents/Info.plist", detail::kListFileCap).value_or(""));
    if (b.info_ && !b.info_->IsDict()) b.info_.reset();
    return b;
  }
  if (!IsDir(path) && EndsWithNoCase(path, ".desktop")) {
    auto e = DesktopEntry::Load(path);
    if (!e || e->Type() != "Application") return std::nullopt;
    b.kind_ = Kind::DesktopEntry;
    b.entryPath_ = path;
    return b;
  }
  return std::nullopt;
}

std::string Bundle::ExecutablePath() const {
  switch (kind_) {
    case Kind::AppDir:
      return path_ + "/AppRun";
    case Kind::AppBundle: {
      std::string exe = InfoString(info_, "CFBundleExecutable");
      // The value must be a plain file name: one with a slash, such as "../tool", gives no
      // executable.
      if (exe.empty() || exe.find('/') != std::string::npos) return {};
      return path_ + "/Contents/MacOS/" + exe;
    }
    case Kind::DesktopEntry: {
      auto e = DesktopEntry::Load(entryPath_);
      std::vector<std::string> argv;
      if (!e || !DesktopEntry::SplitExec(e->Exec(), argv)) return {};
      // A first word with a slash is returned as it stands; a bare one is searched for in PATH,
      // which gives an empty string when nothing is found.
      if (argv[0].find('/') != std::string::npos) return argv[0];
      return QStandardPaths::findExecutable(QString::fromStdString(argv[0])).toStdString();
    }
  }
  return {};
}

std::string Bundle::ExecutableName() const {
  std::string exe = ExecutablePath();
  return exe.empty() ? std::string() : fs::path(exe).filename().string();
}

std::string Bundle::Name() const {
  if (kind_ == Kind::AppBundle) {
    std::string n = InfoString(info_, "CFBundleDisplayName");
    return n.empty() ? InfoString(info_, "CFBundleName") : n;
  }
  auto e = DesktopEntry::Load(entryPath_);
  return e ? e->Name() : std::string();
}

std::string Bundle::Icon() const {
  if (kind_ == Kind::AppBundle) {
    std::string icon = InfoString(info_, "CFBundleIconFile");
    if (icon.empty() || icon.find('/') != std::string::npos) return {};
    // The extension is optional in the plist: "app" and "app.icns" both lead to
    // Contents/Resources/app.icns.
    if (!EndsWithNoCase(icon, ".icns")) icon += ".icns";
    return path_ + "/Contents/Resources/" + icon;
  }
  auto e = DesktopEntry::Load(entryPath_);
  if (!e) return {};
  std::string icon = e->Icon();
  // An AppDir's icon name refers to an image file at its top.
  if (kind_ == Kind::AppDir && !icon.empty() && icon.find('/') == std::string::npos)
    for (const char* ext : {".png", ".svg", ".xpm"})
      if (fs::exists(path_ + "/" + icon + ext)) return path_ + "/" + icon + ext;
  return icon;
}

std::vector<std::string> Bundle::MimeTypes() const {
  std::vector<std::string> out;
  if (kind_ == Kind::AppBundle) {
    const PlistValue* types = info_ ? info_->Find("CFBundleDocumentTypes") : nullptr;
    if (types && types->AsArray())
      for (const auto& t : *types->AsArray())
        if (const PlistValue* m = t.Find("CFBundleTypeMIMETypes"); m && m->AsArray())
          for (const auto& s : *m->AsArray())
            if (s.String()) out.push_back(*s.String());
    return out;
  }
  auto e = DesktopEntry::Load(entryPath_);
  return e ? e->MimeTypes() : out;
}

std::vector<std::string> Bundle::DocumentExtensions() const {
  std::vector<std::string> out;
  std::set<std::string> seen;
  auto add = [&](const std::string& ext) {
    // Keeps the order of first appearance and drops repeats. The comparison is exact, so "JPG" and
    // "jpg" both stay. "*" is a wildcard, not an extension.
    if (!ext.empty() && ext != "*" && seen.insert(ext).second) out.push_back(ext);
  };
  if (kind_ == Kind::AppBundle) {
    const PlistValue* types = info_ ? info_->Find("CFBundleDocumentTypes") : nullptr;
    if (types && types->AsArray())
      for (const auto& t : *types->AsArray())
        if (const PlistValue* x = t.Find("CFBundleTypeExtensions"); x && x->AsArray())
          for (const auto& s : *x->AsArray())
            if (s.String()) add(*s.String());
  }
  static QMimeDatabase db;
  // Extensions declared in a plist are already in the list, so they come before the suffixes the
  // MIME database adds. For the other kinds these suffixes are the whole result.
  for (const auto& m : MimeTypes()) {
    QMimeType type = db.mimeTypeForName(QString::fromStdString(m));
    if (!type.isValid()) continue;
    for (const QString& suffix : type.suffixes()) add(suffix.toStdString());
  }
  return out;
}

}  // namespace platform
