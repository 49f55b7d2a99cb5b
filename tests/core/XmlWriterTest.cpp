// The settings files' serialiser: exact bytes and entity escaping.
#include <gtest/gtest.h>

#include <string>

#include "core/XMLExtensions.h"
#include "platform/XmlDocument.h"

namespace {

struct EscapeCase {
  std::string in;
  std::string out;
};

TEST(XmlWriterEscape, ReplacesSpecialCharactersAmpersandFirst) {
  const EscapeCase cases[] = {
      {"a&b<c", "a&amp;b&lt;c"},
      {"&lt;", "&amp;lt;"},
      {"x > 'y' \"z\"", "x &gt; &apos;y&apos; &quot;z&quot;"},
      {"plain text", "plain text"},
      {"", ""},
      {"Gr\xC3\xBC\xC3\x9F\x65 \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x93\x81", "Gr\xC3\xBC\xC3\x9F\x65 \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x93\x81"},
  };
  for (const auto& c : cases) EXPECT_EQ(XMLExtensions::EscapeEntities(c.in), c.out) << c.in;
}

// A stored name must never be able to make the file unreadable or change on the way back.
TEST(XmlWriterEscape, NeverWritesCharactersXmlCannotCarry) {
  const EscapeCase cases[] = {
      {"a\rb", "a&#13;b"},                            // a parser would make it a line feed
      {"line\r\nnext", "line&#13;\nnext"},
      {"tab\there\nand", "tab\there\nand"},             // allowed as they are
      {std::string("n\0u\x01l\x1F\x0B\x0C", 9), "nul"},  // control characters dropped
      {"bad\xFFutf\xC3", "bad\xEF\xBF\xBDutf\xEF\xBF\xBD"},
      {"over\xC0\xAFlong", "over\xEF\xBF\xBD\xEF\xBF\xBDlong"},
      {"sur\xED\xA0\x80rogate", "sur\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBDrogate"},
      {"non\xEF\xBF\xBE\xEF\xBF\xBF", "non"},            // U+FFFE, U+FFFF
  };
  for (const auto& c : cases) EXPECT_EQ(XMLExtensions::EscapeEntities(c.in), c.out) << c.in;
}

using platform::Ref;
using platform::XmlNode;

TEST(XmlWriter, WritesTheTreeWithoutWhitespaceOrLineBreaks) {
  auto doc = platform::New<platform::XmlDocument>();
  Ref<XmlNode> root = doc->AppendChild(doc->CreateElement("root"));
  root->AppendChild(doc->CreateElement("SearchString"));
  EXPECT_EQ(XMLExtensions::NodesToString(*doc, true),
            R"(<?xml version="1.0" encoding="UTF-8"?><root ><SearchString /></root>)");

  root->SetAttribute("prefsVers", "305");
  Ref<XmlNode> entry = root->AppendChild(doc->CreateElement("e"));
  entry->SetAttribute("name", "a&b\"c");
  entry->SetAttribute("other", "b");
  Ref<XmlNode> holder = root->AppendChild(doc->CreateElement("t"));
  holder->AppendChild(doc->CreateTextNode("<QUJD"));
  root->AppendChild(doc->CreateCDATASection("x<y & \"z\"\nnext"));
  EXPECT_EQ(XMLExtensions::NodesToString(*doc, true),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><root prefsVers=\"305\"><SearchString />"
            "<e name=\"a&amp;b&quot;c\" other=\"b\"/><t >&lt;QUJD</t>x&lt;y &amp; &quot;z&quot;\nnext</root>");
  EXPECT_EQ(XMLExtensions::NodesToString(*holder, false), "<t >&lt;QUJD</t>");
  EXPECT_EQ(XMLExtensions::NodeToXMLStr(*root, false), R"(<root prefsVers="305">)");
  EXPECT_EQ(XMLExtensions::ParseAttributes(*entry), R"(name="a&amp;b&quot;c" other="b")");
  EXPECT_EQ(XMLExtensions::ParseAttributes(*holder), "");
}

// A CDATA section is written as escaped text and so reads back as a text node, which
// must then be written the same way: a document read from our own output is written as
// it was, and no text or attribute value holding markup makes a file that fails to read.
TEST(XmlWriter, OwnOutputReadsBackAndIsWrittenTheSame) {
  auto doc = platform::New<platform::XmlDocument>();
  Ref<XmlNode> root = doc->AppendChild(doc->CreateElement("r"));
  root->SetAttribute("a", "1=b\"2\" &");
  root->AppendChild(doc->CreateCDATASection("<raw>&amp;"));
  root->AppendChild(doc->CreateTextNode("  "));
  Ref<XmlNode> x = root->AppendChild(doc->CreateElement("x"));
  x->AppendChild(doc->CreateTextNode("A & <b> 'c'"));
  // A text that writes as nothing (control characters only) reads back as no child.
  root->AppendChild(doc->CreateElement("y"))->AppendChild(doc->CreateCDATASection("\x01"));
  const std::string first = XMLExtensions::NodesToString(*doc, true);
  EXPECT_EQ(first, "<?xml version=\"1.0\" encoding=\"UTF-8\"?><r a=\"1=b&quot;2&quot; &amp;\">&lt;raw&gt;&amp;amp;  "
                   "<x >A &amp; &lt;b&gt; &apos;c&apos;</x><y /></r>");
  platform::XmlDocument again(first);
  EXPECT_EQ(again.FirstChild()->GetAttribute("a"), "1=b\"2\" &");
  EXPECT_EQ(again.FirstChild()->FirstChild()->Value(), "<raw>&amp;  ");
  EXPECT_EQ(XMLExtensions::NodesToString(again, true), first);
}

// What the writer makes, the parser reads back as the same text.
TEST(XmlWriter, EscapedTextReadsBackUnchanged) {
  const std::string text = "a&b <c> 'd' \"e\" \r\n f\rg \xC3\xA9";
  auto doc = platform::New<platform::XmlDocument>();
  Ref<XmlNode> root = doc->AppendChild(doc->CreateElement("root"));
  root->AppendChild(doc->CreateCDATASection(text));
  platform::XmlDocument parsed(XMLExtensions::NodesToString(*doc, true));
  EXPECT_EQ(parsed.FirstChild()->FirstChild()->Value(), text);
}

}  // namespace
