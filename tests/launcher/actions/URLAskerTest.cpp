#include <gtest/gtest.h>

#include <QTest>

#include <cstdlib>
#include <string>

#include "core/Globals_Urls.h"
#include "launcher/actions/URLAsker.h"
#include "support/RealInput.h"
#include "support/WindowTestSupport.h"

using testsupport::WhenModal;

TEST(AskURL, OkNeedsANameAndAValidLinkAndTheLinkIsCleaned) {
  WhenModal<class URLAsker>([](class URLAsker& d) {
    EXPECT_FALSE(d.OKBtn->Enabled());  // starts empty
    d.ef[0]->SetText("Example");
    d.ef[1]->SetText("example.org");
    EXPECT_FALSE(d.OKBtn->Enabled());  // no scheme
    d.ef[1]->SetText("http://example.org/a b");
    EXPECT_TRUE(d.OKBtn->Enabled());
    d.ef[0]->SetText("");
    EXPECT_FALSE(d.OKBtn->Enabled());
    d.ef[0]->SetText("Example");
    d.OKBtn->Push();
  });
  std::string name = "old";
  EXPECT_EQ(Globals::AskURL(name, ""), "http://example.org/a%20b");  // the blank kept, as a browser sends it
  EXPECT_EQ(name, "Example");
}

TEST(AskURL, CancelKeepsTheNameAndARejectedLinkGivesNothing) {
  WhenModal<class URLAsker>([](class URLAsker& d) {
    EXPECT_EQ(d.ef[0]->Text(), "Site");
    EXPECT_EQ(d.ef[1]->Text(), "https://site.example");
    d.CancelBtn->Push();
  });
  std::string name = "Site";
  EXPECT_EQ(Globals::AskURL(name, "https://site.example"), "");
  EXPECT_EQ(name, "Site");

  // Accepted by the dialog's test (a "." before the "@"), refused by the clean-up.
  WhenModal<class URLAsker>([](class URLAsker& d) {
    d.ef[0]->SetText("Me");
    d.ef[1]->SetText("mailto:first.last@host");
    ASSERT_TRUE(d.OKBtn->Enabled());
    d.OKBtn->Push();
  });
  EXPECT_EQ(Globals::AskURL(name, ""), "");
  EXPECT_EQ(name, "Me");
}

namespace {
// The widget that takes the field's keys (the line edit itself, or its inner editor).
QWidget* KeyTarget(SelectAllEditField* field) {
  QWidget* w = field->Widget();
  if (QWidget* inner = w->focusProxy()) return inner;
  return w;
}
}  // namespace

TEST(AskURL, TheOkRuleAndTheRefusedSchemes) {
  const struct {
    const char* name;
    const char* url;
    bool ok;
  } cases[] = {
      {"", "http://example.org", false},        {" ", "http://example.org", true},
      {"N", "", false},                          {"N", "http://localhost", false},
      {"N", "http://localhost/.", true},         {"N", "HTTPS://EXAMPLE.ORG", true},
      {"N", "mailto:me@host", false},            {"N", "mailto:me@host.org", true},
      {"N", "MAILTO:me@host.org", true},         {"N", "mailto:me.host.org", false},
      {"N", "ftp://example.org", false},         {"N", "file:///etc/x.conf", false},
      {"N", "javascript:alert(1).x", false},     {"N", " http://example.org", false},
      {"N", "example.org", false},               {"N", "http:/example.org", false},
  };
  WhenModal<class URLAsker>([&](class URLAsker& d) {
    for (const auto& c : cases) {
      d.ef[0]->SetText(c.name);
      d.ef[1]->SetText(c.url);
      EXPECT_EQ(d.OKBtn->Enabled(), c.ok) << "[" << c.name << "] [" << c.url << "]";
    }
    // Return does nothing while OK is disabled; Escape cancels.
    d.ef[1]->SetText("ftp://example.org");
    QTest::keyClick(KeyTarget(d.ef[1]), Qt::Key_Return);
    EXPECT_TRUE(d.Visible());
    QTest::keyClick(KeyTarget(d.ef[1]), Qt::Key_Escape);
  });
  EXPECT_TRUE(URLAsker()->init("a", "b").Count() == 0);
  URLAsker()->Close();
}

// A link typed with a blank inside is kept whole: the blank is written as "%20", which
// is the link a browser asks for. A mail address cannot hold one, so OK stays disabled.
TEST(AskURL, ALinkTypedWithABlankIsKeptWholeAndAMailLinkWithOneIsRefused) {
  WhenModal<class URLAsker>([](class URLAsker& d) {
    QTest::keyClicks(KeyTarget(d.ef[0]), "Ex");
    testsupport::Click(*d.ef[1]);
    QTest::keyClicks(KeyTarget(d.ef[1]), "http://ex.am/a b;c ");
    ASSERT_TRUE(d.OKBtn->Enabled());
    testsupport::Click(*d.OKBtn);
  });
  std::string name;
  EXPECT_EQ(Globals::AskURL(name, ""), "http://ex.am/a%20b;c");
  EXPECT_EQ(name, "Ex");

  bool refused = false;
  WhenModal<class URLAsker>([&](class URLAsker& d) {
    QTest::keyClicks(KeyTarget(d.ef[0]), "Me");
    testsupport::Click(*d.ef[1]);
    QTest::keyClicks(KeyTarget(d.ef[1]), "mailto:me@host.org x");
    refused = !d.OKBtn->Enabled();
    QTest::keyClick(KeyTarget(d.ef[1]), Qt::Key_Return);
    EXPECT_TRUE(d.Visible()) << "Return does nothing while OK is disabled";
    QTest::keyClick(KeyTarget(d.ef[1]), Qt::Key_Escape);
  });
  EXPECT_EQ(Globals::AskURL(name, ""), "");
  EXPECT_TRUE(refused);
}

TEST(AskURL, TheProtocolMenuAndItsShortcutsPutTheSchemeInPlaceOfTheSelection) {
  WhenModal<class URLAsker>([](class URLAsker& d) {
    // The dialog's look, for a person to check.
    if (const char* keep = std::getenv("TALLOWFEN_KEEP_PNG_URL")) testsupport::GrabToPng(d, keep);
    EXPECT_EQ(d.URLBB->Caption(), "Protocol");
    // The caption clear of the menu's arrow (about 16 pixels at the right).
    EXPECT_LE(testsupport::TextWidth(*d.URLBB, "Protocol") + 8 + 16, d.URLBB->Width());
    ASSERT_EQ(d.URLBB->ListCount(), 2);
    EXPECT_EQ(d.Icon->Type(), "note");

    // The whole URL selected: "mailto:" replaces it; OK waits for an address.
    d.ef[1]->SetFocus();
    d.ef[1]->SelectAll();
    d.URLBB->ChooseRow(1);
    EXPECT_EQ(d.ef[1]->Text(), "mailto:");
    EXPECT_EQ(d.ef[1]->SelStart(), 7);
    EXPECT_EQ(d.ef[1]->SelLength(), 0);
    EXPECT_FALSE(d.OKBtn->Enabled());
    EXPECT_EQ(d.URLBB->Caption(), "Protocol");

    // Shift+Ctrl+H from the name field: "http://" at the URL's insertion point (its end),
    // the focus moves there, and the name is untouched.
    d.ef[1]->SetText("");
    d.ef[0]->SetFocus();
    const std::string name = d.ef[0]->Text();
    QTest::keyClick(KeyTarget(d.ef[0]), Qt::Key_H, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(d.ef[1]->Text(), "http://");
    EXPECT_EQ(d.ef[0]->Text(), name);
    QWidget* focused = d.ef[1]->Widget()->window()->focusWidget();
    EXPECT_TRUE(focused == d.ef[1]->Widget() || focused == KeyTarget(d.ef[1])) << "the URL field has the focus";
    QTest::keyClicks(KeyTarget(d.ef[1]), "example.org");
    EXPECT_EQ(d.ef[1]->Text(), "http://example.org");
    EXPECT_TRUE(d.OKBtn->Enabled());
    // Any other Shift+Ctrl key is swallowed: neither text nor selection changes.
    d.ef[1]->SetSelStart(3);
    QTest::keyClick(KeyTarget(d.ef[1]), Qt::Key_Right, Qt::ShiftModifier | Qt::ControlModifier);
    QTest::keyClick(KeyTarget(d.ef[1]), Qt::Key_X, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(d.ef[1]->Text(), "http://example.org");
    EXPECT_EQ(d.ef[1]->SelStart(), 3);
    EXPECT_EQ(d.ef[1]->SelLength(), 0);
    // Shift+Ctrl+M (lower or upper case) inserts "mailto:".
    d.ef[1]->SetSelStart(0);
    QTest::keyClick(KeyTarget(d.ef[1]), Qt::Key_M, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(d.ef[1]->Text(), "mailto:http://example.org");
    EXPECT_FALSE(d.OKBtn->Enabled()) << "a mail link needs an @";
    d.ef[1]->SetText("");
    QTest::keyClick(KeyTarget(d.ef[1]), Qt::Key_M, Qt::ShiftModifier | Qt::ControlModifier);
    QTest::keyClicks(KeyTarget(d.ef[1]), "me@example.org");
    EXPECT_TRUE(d.OKBtn->Enabled());
    d.OKBtn->Push();
    if (d.Visible()) d.CancelBtn->Push();  // never leave the test waiting
  });
  const auto answer = URLAsker()->init("Site ", "");
  ASSERT_EQ(answer.Count(), 2);
  EXPECT_EQ(answer[0], "Site ");
  EXPECT_EQ(answer[1], "mailto:me@example.org");
}
