#include <gtest/gtest.h>

#include <QTest>

#include <string>

#include "core/Globals_Urls.h"
#include "launcher/actions/URLAsker.h"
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
  EXPECT_EQ(Globals::AskURL(name, ""), "http://example.org/a");  // the link ends at the blank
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
