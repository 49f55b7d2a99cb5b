// What a list takes from a drag that another program made: its file list, text and
// private data. Checks more than "no crash": every file taken is an absolute path
// without a NUL, the private data arrives byte for byte, and the files of a drag the
// program makes from its own list (any path bytes, UTF-8 or not) arrive as exactly
// those paths.
#include <fuzzer/FuzzedDataProvider.h>

#include <QByteArray>
#include <QMimeData>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "platform/detail/ListDrop.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  platform::detail::ListDropWants wants;
  wants.FileTypes.push_back({"any", {}, "", ""});
  wants.Text = true;
  wants.RawTypes = {"DDCT"};

  // The program's own drag of files.
  std::vector<std::string> paths(in.ConsumeIntegralInRange(0, 3));
  // Paths as the program holds them: names of any bytes but "/" and NUL, "." and "..".
  for (std::string& p : paths) {
    for (int names = in.ConsumeIntegralInRange(1, 3); names > 0; --names) {
      std::string name;
      for (char c : in.ConsumeRandomLengthString(16))
        if (c != '/' && c != '\0') name += c;
      p += "/" + (name.empty() || name == "." || name == ".." ? std::string("x") : name);
    }
  }
  {
    QMimeData own;
    platform::detail::SetFileDragData(own, paths);
    platform::ListBoxDrop drop;
    platform::detail::ReadListDrop(own, wants, drop);
    FUZZ_CHECK(drop.Files == paths, fuzzcheck::Listed(drop.Files) + " from the drag of " + fuzzcheck::Listed(paths));
  }

  // Another program's.
  const std::string uriList = in.ConsumeRandomLengthString(512);
  const std::string raw = in.ConsumeRandomLengthString(256);
  const std::string text = in.ConsumeRemainingBytesAsString();
  QMimeData other;
  other.setData(QStringLiteral("text/uri-list"), QByteArray::fromStdString(uriList));
  other.setData(QString::fromStdString(platform::detail::RawMime("DDCT")), QByteArray::fromStdString(raw));
  other.setData(QStringLiteral("text/plain"), QByteArray::fromStdString(text));
  platform::ListBoxDrop drop;
  FUZZ_CHECK(platform::detail::ReadListDrop(other, wants, drop), "a drag with data was refused");
  for (const std::string& p : drop.Files)
    FUZZ_CHECK(!p.empty() && p[0] == '/' && p.find('\0') == std::string::npos,
               "file " + fuzzcheck::Shown(p) + " from " + fuzzcheck::Shown(uriList));
  FUZZ_CHECK(drop.RawData["DDCT"] == raw, "private data changed");
  FUZZ_CHECK(drop.TextAvailable, "text lost");
  return 0;
}
