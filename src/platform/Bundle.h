#pragma once
// Application bundles as Linux has them: an AppDir (a folder with AppRun and a
// desktop entry), a folder named *.app with Contents/Info.plist, or a desktop entry
// file standing for an installed application. Gives the same facts about each: the
// executable, the display name, the icon and the documents it opens.
#include <optional>
#include <string>
#include <vector>

#include "platform/PropertyList.h"

namespace platform {

class Bundle {
 public:
  enum class Kind { AppBundle, AppDir, DesktopEntry };

  // The bundle at `path`, or nullopt when it is none of the kinds above.
  static std::optional<Bundle> Open(const std::string& path);
  // A folder that is shown and launched as one item: *.app or an AppDir.
  static bool IsPackage(const std::string& path);

  Kind kind() const { return kind_; }
  const std::string& Path() const { return path_; }
  // The program that runs: Contents/MacOS/<CFBundleExecutable>, AppRun, or the
  // first word of the entry's Exec line looked up in PATH. Empty when there is none.
  std::string ExecutablePath() const;
  // The executable's file name.
  std::string ExecutableName() const;
  // The name shown to the user: CFBundleName / the entry's Name; empty when unknown.
  std::string Name() const;
  // An icon: a theme icon name or an absolute image path; empty when none.
  std::string Icon() const;
  // The MIME types and file-name extensions of the documents it opens.
  std::vector<std::string> MimeTypes() const;
  std::vector<std::string> DocumentExtensions() const;
  // The Info.plist of an AppBundle (nullopt for other kinds or an unreadable plist).
  const std::optional<PlistValue>& Info() const { return info_; }

 private:
  Kind kind_ = Kind::AppBundle;
  std::string path_;
  std::string entryPath_;  // the desktop entry for AppDir and DesktopEntry kinds
  std::optional<PlistValue> info_;
};

}  // namespace platform
