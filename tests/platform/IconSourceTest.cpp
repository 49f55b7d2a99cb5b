/*
 * Checks two steps: how a path or a pair of codes becomes an IconKey, and how Render turns a key
 * into a picture. Lookups are judged by the key's Kind and its first theme name, pictures by
 * single pixels or by comparing whole images. For those comparisons, a key built by hand with only
 * its Kind set gives the generic picture. Files that need to exist are made in temporary folders
 * first.
 */
#include <gtest/gtest.h>

#include <QImage>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "platform/ExecutableFile.h"
#include "platform/IconSource.h"
#include "support/TestEnvironment.h"

namespace fs = std::filesystem;
using platform::IconKey;
using platform::IconSource;

TEST(IconSource, ItemsGetTheRightKindOfIcon) {
  std::string dir = testsupport::MakeTempDir("icons");
  std::ofstream(dir + "/notes.txt") << "hello";
  std::ofstream(dir + "/run.sh") << "#!/bin/sh\n";
  // A file made by ofstream has no execute bit, and the case below expects this script to count as
  // an application.
  fs::permissions(dir + "/run.sh", fs::perms::owner_all);
  // This is a directory too, yet its case expects an application and not a folder.
  fs::create_directories(dir + "/Tool.app/Contents");

  struct Case {
    std::string path;
    IconKey::Fallback kind;
    std::string firstName;
  };
  const Case cases[] = {{dir, IconKey::Fallback::Folder, "folder"},
                        {"/", IconKey::Fallback::Volume, "drive-harddisk"},
                        {dir + "/notes.txt", IconKey::Fallback::Document, "text-plain"},
                        {dir + "/run.sh", IconKey::Fallback::Application, "application-x-executable"},
                        {dir + "/Tool.app", IconKey::Fallback::Application, "application-x-executable"}};
  for (const auto& c : cases) {
    IconKey key = IconSource::IconFor(c.path);
    EXPECT_EQ(key.Kind, c.kind) << c.path;
    // An assertion, since front() on an empty list is undefined.
    ASSERT_FALSE(key.ThemeNames.empty());
    EXPECT_EQ(key.ThemeNames.front(), c.firstName) << c.path;
  }
}

TEST(IconSource, CodesTableIgnoresCase) {
  EXPECT_EQ(IconSource::IconForCodes("APPL", "macs").Kind, IconKey::Fallback::Application);
  EXPECT_EQ(IconSource::IconForCodes("fldr", "MACS").Kind, IconKey::Fallback::Folder);
  EXPECT_EQ(IconSource::IconForCodes("FNDR", "MACS").Kind, IconKey::Fallback::FileManager);
  EXPECT_EQ(IconSource::IconForCodes("CLIP", "macs").ThemeNames.front(), "text-x-generic");
  // Codes that match nothing give the document icon and not an empty key.
  EXPECT_EQ(IconSource::IconForCodes("zzzz", "????").Kind, IconKey::Fallback::Document);
}

TEST(IconSource, RenderAlwaysGivesASquarePictureWithTransparency) {
  for (int size : {16, 64}) {
    IconKey key = IconSource::IconForCodes("fldr", "macs");
    auto pic = IconSource::Render(key, size);
    ASSERT_TRUE(pic);
    EXPECT_EQ(pic->Width(), size);
    EXPECT_EQ(pic->Height(), size);
    QImage img = pic->Image();
    EXPECT_EQ(qAlpha(img.pixel(0, 0)), 0) << "corner should be transparent at " << size;
    // Together with the corner, this rules out a picture that is transparent all over.
    EXPECT_GT(qAlpha(img.pixel(size / 2, size / 2)), 0);
  }
  // A size of zero gives no picture at all, which callers have to test for.
  EXPECT_FALSE(IconSource::Render(IconKey{}, 0));
}

// The program's own executable (here the test program) shows the program's icon, built
// in, with no icon theme installed: the dialogs' icon canvases rely on it.
TEST(IconSource, OwnExecutableShowsTheProgramsOwnIcon) {
  const std::string exe = platform::ExecutableFile().Path();
  ASSERT_FALSE(exe.empty());
  IconKey own = IconSource::IconFor(exe);
  // The whole list is compared, so no generic name may follow the program's own.
  ASSERT_EQ(own.ThemeNames, std::vector<std::string>{"com.corvistone.Tallowfen"});
  EXPECT_EQ(own.Kind, IconKey::Fallback::Application);
  EXPECT_TRUE(IconSource::ThemeHas(own)) << "the icon is built in, not left to the theme";

  // With no theme name and no image path, this key leaves Render only the Kind to go by.
  IconKey generic;
  generic.Kind = IconKey::Fallback::Application;
  for (int size : {16, 64}) {
    QImage mine = IconSource::Render(own, size)->Image();
    QImage other = IconSource::Render(generic, size)->Image();
    EXPECT_NE(mine, other) << size;
    // The fen-green tile fills the square up to its rounded corners.
    const QColor tile = mine.pixelColor(size / 2, size * 9 / 10);
    // Integer division puts the sample at (8, 14) for size 16 and at (32, 57) for size 64, near
    // the bottom edge.
    EXPECT_GT(tile.green(), tile.red()) << size;
    EXPECT_GT(tile.alpha(), 200) << size;
  }
}

// A desktop entry's icon file is drawn when it is an image; a FIFO no one writes to, a
// link to an endless device or a file far larger than any icon in its place is not read,
// and the entry gets the generic application picture at once.
TEST(IconSource, AnEntrysIconFileIsDrawnOnlyWhenItIsARegularImageFile) {
  const std::string dir = testsupport::MakeTempDir("entry-icons");
  QImage red(8, 8, QImage::Format_ARGB32);
  red.fill(Qt::red);
  ASSERT_TRUE(red.save(QString::fromStdString(dir + "/red.png")));
  // Opening a FIFO for reading blocks until a writer comes, so a plain open would hang the test
  // here.
  ASSERT_EQ(::mkfifo((dir + "/fifo.png").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", dir + "/zero.png");
  // 17 shifted left by 20 is 17 MiB of zero bytes.
  std::ofstream(dir + "/huge.png") << std::string(17u << 20, '\0');
  IconKey generic;
  generic.Kind = IconKey::Fallback::Application;
  const QImage fallback = IconSource::Render(generic, 16)->Image();
  for (const char* name : {"red", "fifo", "zero", "huge"}) {
    SCOPED_TRACE(name);
    const std::string entry = dir + "/" + name + ".desktop";
    std::ofstream(entry) << "[Desktop Entry]\nType=Application\nName=" << name << "\nExec=true\nIcon=" << dir << "/" << name
                         << ".png\n";
    const IconKey key = IconSource::IconFor(entry);
    // The path is recorded for all four entries, so a bad file is turned down in Render and not
    // during the lookup.
    ASSERT_EQ(key.ImagePath, dir + "/" + name + ".png");
    const QImage drawn = IconSource::Render(key, 16)->Image();
    if (std::string(name) == "red") EXPECT_EQ(drawn.pixelColor(8, 8), QColor(Qt::red));
    else EXPECT_EQ(drawn, fallback);
  }
}
