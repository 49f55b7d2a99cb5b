/*
 * Checks an icon object that draws itself into a picture and answers whether a point lies on its
 * shape. The picture is made on request and kept; a setter that brings a different value drops it,
 * so the next request yields a new object. The tests therefore compare picture addresses to see
 * caching and pixels to see drawing. An icon can also be built from a file item, where a nil item
 * raises an error and an absent one gives an icon without a shape.
 */
#include "widgets/MacIcon.h"

#include <gtest/gtest.h>

#include <QImage>

#include <string>

#include "core/ErrorException.h"
#include "platform/FolderItem.h"
#include "platform/Graphics.h"
#include "platform/Picture.h"

TEST(MacIcon, PictureIsCachedUntilASettingReallyChanges) {
  MacIcon icon("fldr");
  platform::Ref<platform::Picture> first = icon.Operator_Convert();
  EXPECT_EQ(first->Width(), 32);
  EXPECT_EQ(icon.Operator_Convert().Get(), first.Get());
  // 32 and 0 are the values already in force, so the kept picture must survive both calls.
  icon.SetSize(32);
  icon.SetTransform(0);
  EXPECT_EQ(icon.Operator_Convert().Get(), first.Get());

  struct Case {
    const char* what;
    std::function<void()> change;
  } cases[] = {
      {"size", [&] { icon.SetSize(48); }},
      {"transform", [&] { icon.SetTransform(MacIcon::kTransformSelected); }},
      {"background", [&] { icon.SetBackground(-1); }},
      {"alignment", [&] { icon.SetAlignment(1); }},
  };
  // The changes pile up on one icon, so the picture is fetched afresh in each turn and compared
  // with the one from just before the change.
  for (const Case& c : cases) {
    platform::Ref<platform::Picture> before = icon.Operator_Convert();
    c.change();
    EXPECT_NE(icon.Operator_Convert().Get(), before.Get()) << c.what;
  }
}

TEST(MacIcon, SizeNeverGoesBelowOne) {
  MacIcon icon("note");
  icon.SetSize(0);
  EXPECT_EQ(icon.Size(), 1);
  icon.SetSize(-5);
  EXPECT_EQ(icon.Size(), 1);
  // 0 differs from the stored 1, so the cached picture still goes.
  platform::Ref<platform::Picture> before = icon.Operator_Convert();
  // The value passed is compared before it is raised to 1. A second SetSize(0) therefore still
  // counts as a change, although the stored size ends up the same.
  icon.SetSize(0);
  EXPECT_NE(icon.Operator_Convert().Get(), before.Get());
}

TEST(MacIcon, HitTestFollowsTheIconsShapeInsideItsSquare) {
  MacIcon icon("fldr");
  icon.SetSize(32);
  // The first pair is the square's origin, the second the point tested, here 16 across and 18 down
  // inside the square.
  EXPECT_TRUE(icon.ContainsPoint(10, 20, 10 + 16, 20 + 18));
  EXPECT_FALSE(icon.ContainsPoint(10, 20, 9, 30));        // left of the square
  EXPECT_FALSE(icon.ContainsPoint(10, 20, 10 + 31, 30));  // the square's last column is outside
  // Without an origin the square is taken to start at 0,0.
  EXPECT_EQ(icon.ContainsPoint(16, 18), icon.ContainsPoint(0, 0, 16, 18));
}

TEST(MacIcon, WithoutAnIconOnlyTheBackgroundIsDrawn) {
  MacIcon icon("");
  EXPECT_FALSE(icon.ContainsPoint(16, 16));
  icon.SetBackground(-1);
  QImage img = icon.Operator_Convert()->Image();
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) ASSERT_EQ(img.pixel(x, y), qRgb(0, 0, 0)) << x << "," << y;

  MacIcon folder("fldr");
  folder.SetBackground(-1);
  QImage drawn = folder.Operator_Convert()->Image();
  EXPECT_NE(drawn.pixel(16, 18), qRgb(0, 0, 0));  // the icon is painted over the background
}

TEST(MacIcon, SelectedLookDiffersFromThePlainOne) {
  MacIcon icon("fldr");
  QImage plain = icon.Operator_Convert()->Image();
  icon.SetTransform(MacIcon::kTransformSelected | 0x10000);  // only the low 16 bits count
  EXPECT_NE(icon.Operator_Convert()->Image(), plain);
}

TEST(MacIcon, MissingItemFailsWithBothLocations) {
  try {
    MacIcon icon{platform::FolderItem()};
    FAIL() << "a nil item has no icon to ask for";
  } catch (ErrorException& e) {
    // The innermost location comes first, and each one ends with a carriage return.
    EXPECT_EQ(e.Where, "MacIcon.GetIconRef(FolderItem) as Integer\rMacIcon.Constructor(FolderItem)\r");
  }
  // An item that is not there simply has no icon.
  MacIcon gone{platform::FolderItem("/nonexistent/for/sure")};
  EXPECT_FALSE(gone.ContainsPoint(16, 16));
}
