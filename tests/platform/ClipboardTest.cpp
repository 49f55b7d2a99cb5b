// The clipboard: private data byte for byte, text beside it, and files.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "platform/Clipboard.h"

using platform::Clipboard;

namespace {

TEST(Clipboard, PrivateDataKeepsEveryByte) {
  EXPECT_EQ(Clipboard::MimeTypeFor("DDCT"), "application/x-tallowfen-ddct");
  const std::string bytes("name\x06\x06\x06\x06\x06" "\0\xff\x80" "end", 16);
  {
    Clipboard c;
    c.AddMacData("DDCT", bytes);
    c.SetText("plain");
  }
  Clipboard c;
  ASSERT_TRUE(c.MacDataAvailable("DDCT"));
  EXPECT_EQ(c.MacData("DDCT"), bytes);
  EXPECT_EQ(c.Text(), "plain");  // added through the same object: both are there
  EXPECT_FALSE(c.MacDataAvailable("TEXT"));
  EXPECT_EQ(c.MacData("TEXT"), "");

  // Another object's copy replaces the clipboard's content.
  Clipboard().SetText("other");
  EXPECT_FALSE(c.MacDataAvailable("DDCT"));
  EXPECT_TRUE(c.TextAvailable());
}

TEST(Clipboard, FilesTravelAsLocalUrlsWithTheirExactBytes) {
  const std::vector<std::string> paths = {"/tmp/a b#c%d", std::string("/tmp/caf\xe9", 9)};
  Clipboard().SetFilePaths(paths);
  EXPECT_EQ(Clipboard().FilePaths(), paths);
  std::vector<platform::FolderItem> files = Clipboard().Files();
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[1].Path(), paths[1]);

  // Only local files are taken from a list that others put there.
  auto* data = new QMimeData;
  data->setData("text/uri-list",
                "# comment\r\nhttp://example.com/x\r\nfile://otherhost/etc/passwd\r\n"
                "file:///home/u/x%20y\r\nfile://localhost/srv/z\r\n");
  QGuiApplication::clipboard()->setMimeData(data);
  EXPECT_EQ(Clipboard().FilePaths(), (std::vector<std::string>{"/home/u/x y", "/srv/z"}));
}

}  // namespace
