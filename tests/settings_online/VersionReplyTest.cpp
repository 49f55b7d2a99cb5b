// Reading the version server's answer and comparing versions; the form encoding of the
// requests; the download link taken from a page.
#include <gtest/gtest.h>

#include <QByteArray>

#include <string>

#include "platform/HTTPSocket.h"
#include "settings_online/DesktopActions.h"
#include "settings_online/PostSocket.h"
#include "settings_online/VersionReply.h"

namespace {

using VersionReply::Outcome;
using VersionReply::Version;

struct ReplyCase {
  Version mine;
  int status;
  std::string body;
  Outcome::Kind kind;
  std::string versionLine;
  std::string notes;
};

TEST(VersionReply, ComparesPartByPartAsNumbers) {
  const Version v310{3, 1, 0};
  const ReplyCase cases[] = {
      {v310, 200, "3.0.9", Outcome::Current, "3.0.9", ""},
      {v310, 200, "3.1.0", Outcome::Current, "3.1.0", ""},
      {v310, 200, "3.1", Outcome::Current, "3.1", ""},
      {v310, 200, "3.1.1\nFixed the thing\nand another", Outcome::Newer, "3.1.1", "Fixed the thing\nand another"},
      {v310, 200, "3.2.0\n", Outcome::Newer, "3.2.0", ""},
      {{3, 1, 9}, 200, "3.1.12", Outcome::Newer, "3.1.12", ""},
      {{3, 1, 12}, 200, "3.1.9", Outcome::Current, "3.1.9", ""},
      {{3, 1, 12}, 200, "3.2.0", Outcome::Newer, "3.2.0", ""},
      {{2, 0, 0}, 200, "1.10.0", Outcome::Current, "1.10.0", ""},
      // A beta counts as its version's number: the beta and the final of 3.1.2 are one.
      {{3, 1, 2}, 200, "3.1.2b4", Outcome::Current, "3.1.2b4", ""},
      {{3, 1, 1}, 200, "3.1.2b4", Outcome::Newer, "3.1.2b4", ""},
      // CR LF reads like LF: no CR in the version line or the notes.
      {v310, 200, "3.1.1\r\nline one\r\nline two\r\n", Outcome::Newer, "3.1.1", "line one\nline two\n"},
      {v310, 200, "3.1.0\r\n", Outcome::Current, "3.1.0", ""},
      // Not a version: an error, never "current".
      {v310, 200, "garbage", Outcome::Error, "garbage", ""},
      {v310, 200, "", Outcome::Error, "", ""},
      {v310, 200, "<html>3.1.1</html>", Outcome::Error, "<html>3.1.1</html>", ""},
      // Each field counts by the number at its start, and only the first three count.
      {v310, 200, "3.2.0-rc1", Outcome::Newer, "3.2.0-rc1", ""},
      {v310, 200, "3.2.0.1", Outcome::Newer, "3.2.0.1", ""},
      {v310, 200, "3.1.0.1", Outcome::Current, "3.1.0.1", ""},
      {v310, 200, "3.1.1 (stable)", Outcome::Newer, "3.1.1 (stable)", ""},
      {v310, 200, "3.x.5", Outcome::Current, "3.x.5", ""},
      {{3, 0, 11}, 200, "3.1.0", Outcome::Newer, "3.1.0", ""},
      {{3, 1, 0}, 200, "3.0.11", Outcome::Current, "3.0.11", ""},
      {v310, 200, "v3.2.0", Outcome::Error, "v3.2.0", ""},
      {v310, 200, "-3.2.0", Outcome::Error, "-3.2.0", ""},
      {v310, 200, ".3.2", Outcome::Error, ".3.2", ""},
      {v310, 200, "3.1.99999999999", Outcome::Error, "3.1.99999999999", ""},
      // Not a success: an error, whatever the body says.
      {v310, 500, "3.0.0", Outcome::Error, "", ""},
      {v310, 302, "3.0.0", Outcome::Error, "", ""},
      {v310, 404, "", Outcome::NotFound, "", ""},
      {v310, 200, "3.1.1\nnotes\n404 Not Found", Outcome::NotFound, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("answer \"" + c.body + "\" status " + std::to_string(c.status));
    const Outcome out = VersionReply::Read(c.status, c.body, c.mine, "\n");
    EXPECT_EQ(out.kind, c.kind);
    if (c.kind == Outcome::Newer || c.kind == Outcome::Current) {
      EXPECT_EQ(out.versionLine, c.versionLine);
      EXPECT_EQ(out.notes, c.notes);
    }
    if (c.kind == Outcome::Error) {
      EXPECT_FALSE(out.error.empty());
    }
  }
}

// An independent reading of a form body: "+" is a blank, then percent-decoding.
std::string Decode(const std::string& part) {
  QByteArray b = QByteArray::fromStdString(part);
  b.replace('+', ' ');
  return QByteArray::fromPercentEncoding(b).toStdString();
}

TEST(FormEncoding, AwkwardTextReadsBackThroughADecoder) {
  const platform::HTTPSocket::Form form = {
      {"msg", "a+b&c=d e"}, {"reply", "jörg@exämple.org"}, {"buginfo", "line\r\nnext\t100%"}, {"na me", "✓"}};
  const std::string body = platform::HTTPSocket::EncodeForm(form);
  // None of the separators comes from the values.
  EXPECT_EQ(body.substr(0, body.find('&')), "msg=a%2Bb%26c%3Dd+e");
  // Split at the separators and decode each part by itself.
  platform::HTTPSocket::Form read;
  size_t start = 0;
  while (start <= body.size()) {
    size_t end = body.find('&', start);
    if (end == std::string::npos) end = body.size();
    const std::string pair = body.substr(start, end - start);
    const size_t eq = pair.find('=');
    read.emplace_back(Decode(pair.substr(0, eq)), Decode(pair.substr(eq + 1)));
    start = end + 1;
  }
  EXPECT_EQ(read, form);
  EXPECT_EQ(platform::HTTPSocket::DecodeForm(body), form);
}

TEST(FormEncoding, MailLinkIsEncoded) {
  EXPECT_EQ(DesktopActions::MailtoLink("bugs@corvistone.example", "Tallowfen bug report"),
            "mailto:bugs@corvistone.example?subject=Tallowfen%20bug%20report");
  // A "?" or "&" in the address cannot start headers of its own.
  EXPECT_EQ(DesktopActions::MailtoLink("a?cc=x@y.z&b", "s&t"), "mailto:a%3Fcc%3Dx@y.z%26b?subject=s%26t");
}

TEST(DownloadLink, OnlyWebLinksAreTakenAndCutAtTheirEnd) {
  const std::pair<std::string, std::string> cases[] = {
      {"Get it here: https://dl.example/t-3.2.tar.gz\r\n", "https://dl.example/t-3.2.tar.gz"},
      {"<a href=\"HTTP://dl.example/x?a=1&b=2\">download</a>", "HTTP://dl.example/x?a=1&b=2"},
      {"no link here", ""},
      {"ftp://dl.example/x javascript:alert(1)", ""},
      {"http:// nothing", ""},
      {"httpx://a.b then http://c.d/e", "http://c.d/e"},
  };
  for (const auto& [page, link] : cases) EXPECT_EQ(PostSocket::DownloadLink(page), link) << page;
}

}  // namespace
