/*
 * Checks how icons are drawn and how they reach the rows of a list, from the GUI thread and from
 * workers. Drawing is judged by size, by the transparency of the corner pixel and by comparing
 * whole images. The worker tests start a thread and keep handling events on the GUI thread until
 * it is done, because the worker's hand-offs are carried out there. They read the hand-off counter
 * before and after a call to show that a batch crosses over once and not once per row. Tests that
 * go through App() use the AppIcons fixture, which creates and destroys the application around
 * each of them.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QElapsedTimer>
#include <QImage>

#include <sys/stat.h>

#include <atomic>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/App.h"
#include "core/Globals_Icons.h"
#include "platform/FolderItem.h"
#include "platform/FunctionThread.h"
#include "platform/ListBox.h"
#include "platform/Picture.h"
#include "platform/Thread.h"
#include "platform/Window.h"
#include "support/TestEnvironment.h"

namespace {

using platform::FolderItem;
using platform::Picture;
using platform::Ref;

FolderItem AFile() {
  const std::string path = testsupport::MakeTempDir("icons") + "/notes.txt";
  std::ofstream(path) << "notes";
  return FolderItem(path);
}

int AlphaAt(const Ref<Picture>& picture, int x, int y) { return qAlpha(picture->Image().pixel(x, y)); }

// Used with the corner check: a fully transparent picture would pass that one alone, so at least
// one pixel must have alpha 255.
bool HasOpaquePixel(const Ref<Picture>& picture) {
  const QImage image = picture->Image();
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qAlpha(image.pixel(x, y)) == 255) return true;
  return false;
}

// Calls App::SetIcon the way the directory loader does, from its own thread.
class IconSetter : public platform::Thread {
 public:
  IconSetter(FolderItem item, platform::ListBox& list) : item_(std::move(item)), list_(list) {}
  // Written after result and read by the GUI thread. As the store is atomic, a reader that sees
  // true also sees the finished result.
  std::atomic<bool> done{false};
  bool result = false;

 protected:
  void Event_Run() override {
    result = App()->SetIcon(item_, 0, list_, 32);
    done = true;
  }

 private:
  FolderItem item_;
  // Held by reference, so the list must outlive the thread.
  platform::ListBox& list_;
};

// Runs a body on a worker, as the directory loaders do, and waits for it on the GUI thread.
void RunOnWorker(std::function<void()> body) {
  // The waiting loop handles events because a worker that hands something to the GUI thread cannot
  // go on until it is taken there; merely sleeping would leave both waiting. After ten seconds the
  // loop gives up and the assertion reports it.
  auto worker = platform::New<platform::FunctionThread>(std::move(body));
  worker->Run();
  QElapsedTimer clock;
  clock.start();
  while (!worker->Finished() && clock.elapsed() < 10000) QApplication::processEvents(QEventLoop::AllEvents, 20);
  ASSERT_TRUE(worker->Finished());
}

// A folder of files of a few kinds, as a listing would hand them over.
std::vector<FolderItem> SomeFiles(int count) {
  const std::string dir = testsupport::MakeTempDir("batch");
  // Extensions repeat every four files, so indexes 1 and 5 are both .png. The content is a single
  // "x" throughout, and an empty kind gives a file without extension.
  const char* const kinds[] = {".txt", ".png", ".html", ""};
  std::vector<FolderItem> items;
  for (int i = 0; i < count; ++i) {
    const std::string path = dir + "/file" + std::to_string(i) + kinds[i % 4];
    std::ofstream(path) << "x";
    items.emplace_back(path);
  }
  return items;
}

// The App operations need the one application object.
class AppIcons : public ::testing::Test {
 protected:
  void SetUp() override { App::_Create(argc_, argv_); }
  void TearDown() override { App::_Destroy(); }

 private:
  // QApplication keeps using the argument count and array it is given, so they are fields that
  // live as long as the fixture. name_ has ten places for nine letters and the closing zero, and
  // argv_ ends with a null pointer as main's does.
  int argc_ = 1;
  char name_[10] = "tallowfen";
  char* argv_[2] = {name_, nullptr};
};

}  // namespace

TEST(Icons, ItemIconsAreSquareWithATransparentSurround) {
  const FolderItem file = AFile();
  for (int size : {16, 64}) {
    const Ref<Picture> icon = Utilities::GetIcon(file, size);
    ASSERT_FALSE(icon.IsNil()) << size;
    EXPECT_EQ(icon->Width(), size);
    EXPECT_EQ(icon->Height(), size);
    EXPECT_EQ(icon->Depth(), 32);
    EXPECT_EQ(AlphaAt(icon, 0, 0), 0) << size;
    EXPECT_TRUE(HasOpaquePixel(icon)) << size;
  }
  EXPECT_TRUE(Utilities::GetIcon(FolderItem(), 16).IsNil());

  // GetIconFromFile takes no size and gives 16 pixels; a nil item gives a nil picture here too.
  const Ref<Picture> folder = Globals::GetIconFromFile(FolderItem(testsupport::TestRoot()));
  ASSERT_FALSE(folder.IsNil());
  EXPECT_EQ(folder->Width(), 16);
  EXPECT_EQ(AlphaAt(folder, 0, 0), 0);
  EXPECT_TRUE(Globals::GetIconFromFile(FolderItem()).IsNil());
}

TEST(Icons, CodeIconsAreDrawnOnAWhiteSquareWithoutMask) {
  // Creator codes come in both cases, and the last pair shows that an unknown code still gets an
  // icon. The opaque white corner is what sets these apart from item icons, whose corner is
  // transparent.
  for (const auto& [creator, type] : {std::pair{"macs", "fldr"}, {"MACS", "FNDR"}, {"macs", "APPL"}, {"????", "zzzz"}}) {
    const Ref<Picture> icon = Globals::GetIconByCreatorType(creator, type);
    ASSERT_FALSE(icon.IsNil()) << type;
    EXPECT_EQ(icon->Width(), 16);
    EXPECT_EQ(icon->Height(), 16);
    EXPECT_FALSE(icon->HasMask()) << type;
    EXPECT_EQ(icon->Image().pixel(0, 0), qRgba(255, 255, 255, 255)) << type;
  }
  // The folder and the file manager are told apart.
  EXPECT_NE(Globals::GetIconByCreatorType("macs", "fldr")->Image(), Globals::GetIconByCreatorType("MACS", "FNDR")->Image());
}

TEST_F(AppIcons, SetIconPutsA16PixelIconIntoTheRow) {
  platform::Window window;
  platform::ListBox list(window);
  list.AddRow("kept");
  list.AddRow("set");
  // An 8 by 8 picture cannot be mistaken for an icon of 16, so it shows that the nil item left row
  // 0 untouched.
  const Ref<Picture> before = platform::New<Picture>(8, 8);
  list.SetRowPicture(0, before);

  EXPECT_FALSE(App()->SetIcon(FolderItem(), 0, list, 32));
  EXPECT_EQ(list.RowPicture(0), before);

  // The icon is 16 pixels wide although 32 is passed as the last argument.
  EXPECT_TRUE(App()->SetIcon(AFile(), 1, list, 32));
  ASSERT_FALSE(list.RowPicture(1).IsNil());
  EXPECT_EQ(list.RowPicture(1)->Width(), 16);
  EXPECT_EQ(list.RowPicture(1)->Height(), 16);
}

TEST_F(AppIcons, SetIconFromALoaderThread) {
  platform::Window window;
  platform::ListBox list(window);
  list.AddRow("row");
  auto setter = platform::New<IconSetter>(AFile(), list);
  setter->Run();
  QElapsedTimer clock;
  clock.start();
  while (!setter->done && clock.elapsed() < 10000) QApplication::processEvents(QEventLoop::AllEvents, 20);
  ASSERT_TRUE(setter->done);
  EXPECT_TRUE(setter->result);
  ASSERT_FALSE(list.RowPicture(0).IsNil());
  EXPECT_EQ(list.RowPicture(0)->Width(), 16);
}

// A worker's batch of rows crosses to the GUI thread once, however many rows it holds;
// a nil item leaves its row alone.
TEST_F(AppIcons, SetIconsFillsABatchOfRowsInOneHandOff) {
  platform::Window window;
  platform::ListBox list(window);
  const std::vector<FolderItem> files = SomeFiles(300);
  std::vector<std::pair<FolderItem, int32_t>> rows;
  for (size_t i = 0; i < files.size(); ++i) {
    list.AddRow(std::to_string(i));
    rows.emplace_back(files[i], static_cast<int32_t>(i));
  }
  list.AddRow("no item");
  const Ref<Picture> kept = platform::New<Picture>(8, 8);
  list.SetRowPicture(300, kept);
  rows.emplace_back(FolderItem(), 300);

  // Starts at -1, a value no count of rows can have, so a body that never ran would show.
  int32_t set = -1;
  uint64_t handOffs = 0;
  RunOnWorker([&] {
    // Both readings are taken inside the worker, right around the call, so that hand-offs from
    // starting or ending the thread are not counted.
    const uint64_t before = platform::Thread::HandOffCount();
    set = App()->SetIcons(rows, list);
    handOffs = platform::Thread::HandOffCount() - before;
  });
  EXPECT_EQ(handOffs, 1u);
  // 301 pairs go in, but the nil item is not counted.
  EXPECT_EQ(set, 300);
  for (int32_t row = 0; row < 300; ++row) {
    ASSERT_FALSE(list.RowPicture(row).IsNil()) << row;
    EXPECT_EQ(list.RowPicture(row)->Width(), 16) << row;
  }
  EXPECT_EQ(list.RowPicture(300), kept);
  // The same pictures as one row at a time would give.
  ASSERT_TRUE(App()->SetIcon(files[1], 0, list, 16));
  // Row 0 has just been given the icon of files[1] singly, and row 1 got the same file's icon from
  // the batch, so the two images must match.
  EXPECT_EQ(list.RowPicture(0)->Image(), list.RowPicture(1)->Image());
}

TEST_F(AppIcons, SetIconFromAWorkerIsOneHandOffAndGetIconsOneForAll) {
  platform::Window window;
  platform::ListBox list(window);
  list.AddRow("row");
  std::vector<FolderItem> files = SomeFiles(40);
  // The nil item sits in the middle to show that GetIcons keeps positions: the result has 41
  // entries and entry 5 is nil, so icons[i] still belongs to files[i].
  files.insert(files.begin() + 5, FolderItem());
  uint64_t single = 0, many = 0;
  std::vector<Ref<Picture>> icons;
  RunOnWorker([&] {
    uint64_t before = platform::Thread::HandOffCount();
    App()->SetIcon(files[0], 0, list, 16);
    single = platform::Thread::HandOffCount() - before;
    before = platform::Thread::HandOffCount();
    icons = Utilities::GetIcons(files, 16);
    many = platform::Thread::HandOffCount() - before;
  });
  EXPECT_EQ(single, 1u) << "drawing and setting go over together";
  EXPECT_EQ(many, 1u);
  ASSERT_EQ(icons.size(), files.size());
  EXPECT_TRUE(icons[5].IsNil());
  for (size_t i = 0; i < files.size(); ++i) {
    if (i == 5) continue;
    ASSERT_FALSE(icons[i].IsNil()) << i;
    // The worker's picture is compared with one drawn by a direct call on the GUI thread.
    EXPECT_EQ(icons[i]->Image(), Utilities::GetIcon(files[i], 16)->Image()) << i;
  }
}

TEST_F(AppIcons, BigIconAndFavourites) {
  const Ref<Picture> big = App()->GetBigIconPic(AFile());
  ASSERT_FALSE(big.IsNil());
  // The big icon is 64 pixels wide, with the same transparent corner as the small one.
  EXPECT_EQ(big->Width(), 64);
  EXPECT_EQ(AlphaAt(big, 0, 0), 0);
  EXPECT_TRUE(App()->GetBigIconPic(FolderItem()).IsNil());
  EXPECT_TRUE(App()->zz_GetTLFFavoritesFolderItem().IsNil());
}
