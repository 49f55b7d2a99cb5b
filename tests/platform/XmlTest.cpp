// The XML tree: parsing keeps every text node (white space included) and decodes
// entities; malformed text raises XmlException; trees can be built and walked.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "platform/Exceptions.h"
#include "platform/PropertyList.h"
#include "platform/XmlDocument.h"
#include "platform/XmlPrescan.h"
#include "support/Timing.h"

using namespace platform;

namespace {

// Settings entries are walked node by node: each str- element is followed by its text.
const char* kSettings =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><root prefsVers=\"305\">"
    "<ShortPrefs ><sho-4 Value=\"470\"/><sho-10 Value=\"-1\"/></ShortPrefs>"
    "<StringPrefs ><str-1 />   <str-2 />a&amp;b&lt;c&gt;&apos;&quot;<str-3 />line1&#13;\r\nline2"
    "<str-4 /><![CDATA[x<y]]></StringPrefs></root>";

TEST(Xml, KeepsWhiteSpaceTextNodesAndDecodesEntities) {
  auto doc = New<XmlDocument>();
  doc->LoadXml(kSettings);
  Ref<XmlNode> root = doc->FirstChild();  // the declaration is no node
  EXPECT_EQ(root->Name(), "root");
  EXPECT_EQ(root->Type(), XmlNode::ElementNode);
  EXPECT_EQ(root->GetAttribute("prefsVers"), "305");
  EXPECT_EQ(doc->DocumentElement(), root);
  EXPECT_EQ(root->Parent(), doc);

  // The eight children alternate between elements and text: str-1, blanks, str-2, text, str-3,
  // text, str-4 and the CDATA section. Elements therefore have even indexes and their contents odd
  // ones.
  Ref<XmlNode> strings = root->Child(1);
  ASSERT_EQ(strings->ChildCount(), 8);
  EXPECT_EQ(strings->Child(0)->Name(), "str-1");
  Ref<XmlNode> blanks = strings->Child(0)->NextSibling();
  EXPECT_EQ(blanks->Type(), XmlNode::TextNode);
  EXPECT_EQ(blanks->Name(), "#text");
  EXPECT_EQ(blanks->Value(), "   ");
  EXPECT_EQ(strings->Child(3)->Value(), "a&b<c>'\"");
  EXPECT_EQ(strings->Child(5)->Value(), "line1\r\nline2");  // &#13; kept, CR LF read as LF
  EXPECT_EQ(strings->Child(7)->Type(), XmlNode::CDATASectionNode);
  EXPECT_EQ(strings->Child(7)->Value(), "x<y");
  // Walking past the last sibling gives a nil reference, not an exception, so a loop can end on
  // it.
  EXPECT_TRUE(strings->LastChild()->NextSibling().IsNil());
  EXPECT_EQ(strings->Child(7)->PreviousSibling()->Name(), "str-4");

  Ref<XmlNode> shorts = root->FirstChild();
  EXPECT_EQ(shorts->Child(1)->GetAttribute("Value"), "-1");
  // A missing attribute reads as an empty string, so this call cannot tell it from one that is
  // present but empty.
  EXPECT_EQ(shorts->Child(1)->GetAttribute("Missing"), "");
  EXPECT_EQ(shorts->Child(0)->AttributeCount(), 1);
  EXPECT_EQ(shorts->Child(0)->Attribute(0), (std::pair<std::string, std::string>("Value", "470")));
  EXPECT_EQ(blanks->GetAttribute("Value"), "");  // a text node has no attributes
}

TEST(Xml, TextOutsideTheRootIsNoNodeButCommentsAre) {
  XmlDocument doc("<?xml version=\"1.0\"?>\n<!-- note -->\n<root>\n  <a/>\n</root>\n");
  // The two children are the comment and the root element. The line breaks around them are
  // dropped, although the same white space inside the root is kept as text.
  ASSERT_EQ(doc.ChildCount(), 2);
  EXPECT_EQ(doc.FirstChild()->Type(), XmlNode::CommentNode);
  EXPECT_EQ(doc.FirstChild()->Value(), " note ");
  EXPECT_EQ(doc.DocumentElement()->ChildCount(), 3);  // "\n  ", <a/>, "\n"
}

TEST(Xml, MalformedTextRaisesXmlExceptionWithThePlace) {
  struct Case {
    const char* text;
    const char* where;
  } cases[] = {
      {"", "line 1"},
      {"<root>", "line 1"},
      {"<root>\n<a></b>\n</root>", "line 2"},
      {"<root a=\"1\" a=\"2\"/>", "line 1"},
      {"<root>&bogus;</root>", "line 1"},
      {"just text", "line 1"},
      {"<root/><second/>", "line 1"},
      {"<root>\xFF\xFE</root>", "line 1"},
  };
  for (const auto& c : cases) {
    auto doc = New<XmlDocument>();
    try {
      doc->LoadXml(c.text);
      // Records a text that was wrongly accepted and lets the remaining cases run.
      ADD_FAILURE() << "parsed: " << c.text;
    } catch (const XmlException& e) {
      EXPECT_NE(e.Message.find(c.where), std::string::npos) << e.Message;
      EXPECT_NE(e.Message.find("column"), std::string::npos) << e.Message;
      EXPECT_EQ(std::string(e.ClassName()), "XmlException");
    }
    // A failed load leaves the document empty, not holding the part of the tree read before the
    // error.
    EXPECT_EQ(doc->ChildCount(), 0) << c.text;
  }
}

TEST(Xml, DeepNestingIsRefused) {
  std::string text;
  // Each tag is closed again, so the text is well formed and only its depth of 5,000 can be the
  // reason for the refusal.
  for (int i = 0; i < 5000; ++i) text += "<a>";
  for (int i = 0; i < 5000; ++i) text += "</a>";
  EXPECT_THROW(XmlDocument{text}, XmlException);
}

// The toolkit's parser takes time quadratic in the attributes of one element (40,000 of
// them took seconds): more than 1,000 are refused before it sees them, in every reader.
std::string ElementWith(size_t attributes, const std::string& open = "<root ", const std::string& close = "/>") {
  // ElementWith(2) gives <root a0="0" a1="1" />. The numbered names all differ, so a refusal
  // cannot be due to a repeated attribute.
  std::string text = open;
  for (size_t i = 0; i < attributes; ++i) text += "a" + std::to_string(i) + "=\"" + std::to_string(i) + "\" ";
  return text + close;
}

// Writes the byte order mark and then pads each character to two bytes with a zero, before it for
// big-endian (00 61 for "a") and after it for little-endian (61 00). This holds for ASCII only.
std::string Utf16(const std::string& ascii, bool bigEndian) {
  std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (char c : ascii) {
    if (bigEndian) out += '\0';
    out += c;
    if (!bigEndian) out += '\0';
  }
  return out;
}

TEST(Xml, ElementWithTooManyAttributesIsRefusedQuickly) {
  // Exactly 1,000 is still allowed; the refused cases below start at 1,001.
  EXPECT_NO_THROW(XmlDocument{ElementWith(1000)});
  const std::string hostile = ElementWith(200000);  // 2.4 MB: minutes for the parser
  const auto start = std::chrono::steady_clock::now();
  try {
    XmlDocument doc(hostile);
    ADD_FAILURE() << "accepted";
  } catch (const XmlException& e) {
    // The message is checked so that a refusal for some other error does not pass as this one.
    EXPECT_NE(std::string(e.what()).find("more than 1000 attributes"), std::string::npos) << e.what();
  }
  // The time limit is what shows that the text is refused before the slow parser sees it. It is
  // stretched by a factor for slow machines.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2) * testsupport::TimeFactor());

  // The scan is called on its own here, so a text need not be a complete document: the unfinished
  // element must be refused too. The short UTF-16 text is accepted, which shows that the encoding
  // alone is no reason to refuse. The runs of 5,000 equals signs would pass the limit if they were
  // counted, and two elements with 1,000 each show that the count starts again for each element.
  struct Case {
    std::string text;
    bool refused;
  } cases[] = {
      {ElementWith(1001, "<root><x ", "/></root>"), true},                       // a nested element
      {ElementWith(1001, "<?xml version=\"1.0\"?>\n<root ", ">"), true},        // unfinished
      {Utf16(ElementWith(1001), false), true},
      {Utf16(ElementWith(1001), true), true},
      {Utf16(ElementWith(10), true), false},
      // Markup in an entity's text counts too.
      {"<!DOCTYPE r [<!ENTITY e '" + ElementWith(1001, "<x ", "/>") + "'>]><r>&e;</r>", true},
      // "=" in values, texts, comments and sections are no attributes.
      {"<r a=\"" + std::string(5000, '=') + "\">" + std::string(5000, '=') + "<!--" +
           std::string(5000, '=') + "--><![CDATA[" + std::string(5000, '=') + "]]></r>",
       false},
      // 1,000 on each of many elements is fine.
      {"<r>" + ElementWith(1000, "<x ") + ElementWith(1000, "<x ") + "</r>", false},
  };
  for (const Case& c : cases) {
    // Only the first 60 characters go into a failure message, as the texts run to thousands.
    EXPECT_EQ(platform::XmlAttributeLimitError(c.text).has_value(), c.refused) << c.text.substr(0, 60);
  }
  EXPECT_NE(platform::XmlAttributeLimitError("<r>\n\n" + ElementWith(1001, "<x ") + "</r>")->find("line 3"),
            std::string::npos);
}

TEST(Xml, PropertyListWithTooManyAttributesIsNoPropertyList) {
  const std::string plist = "<plist><dict><key>K</key><string>v</string></dict></plist>";
  // A small list of ordinary shape has to parse first; otherwise the refusal below would prove
  // nothing.
  ASSERT_TRUE(platform::ParsePropertyList(plist).has_value());
  const std::string hostile = ElementWith(100000, "<plist ", "><dict></dict></plist>");
  const auto start = std::chrono::steady_clock::now();
  // Here too many attributes give an empty result, where XmlDocument throws an exception.
  EXPECT_FALSE(platform::ParsePropertyList(hostile).has_value());
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2) * testsupport::TimeFactor());
}

TEST(Xml, ChildOutOfRangeRaisesOutOfBounds) {
  XmlDocument doc("<root><a/></root>");
  Ref<XmlNode> root = doc.DocumentElement();
  // The root has one child, so 0 is its only valid index; both the first index past the end and a
  // negative one raise.
  EXPECT_NO_THROW(root->Child(0));
  EXPECT_THROW(root->Child(1), OutOfBoundsException);
  EXPECT_THROW(root->Child(-1), OutOfBoundsException);
  EXPECT_THROW(root->Attribute(0), OutOfBoundsException);
  // FirstChild of an empty element is nil, whereas Child(0) on it would raise.
  EXPECT_TRUE(root->Child(0)->FirstChild().IsNil());
}

TEST(Xml, BuildsTreesAndWritesStandardXml) {
  auto doc = New<XmlDocument>();
  // AppendChild returns the node it added, so creating and keeping a node fits in one step.
  Ref<XmlNode> root = doc->AppendChild(doc->CreateElement("root"));
  Ref<XmlNode> file = root->AppendChild(doc->CreateElement("File"));
  file->SetAttribute("FileName", "Tom & \"Jerry\"");
  file->SetAttribute("LauncherType", "1");
  file->SetAttribute("FileName", "Tom & \"Jerry\" <2>");  // keeps its place
  root->AppendChild(doc->CreateElement("str-1"));
  root->AppendChild(doc->CreateTextNode("a<b\n"));
  // A CDATA section cannot contain its own end mark, so the writer splits the text after "]]" into
  // two sections. Reading it back gives two nodes, "]]" and ">", which is why the check below
  // joins children 3 and 4.
  root->AppendChild(doc->CreateCDATASection("]]>"));
  EXPECT_EQ(file->Parent(), root);
  EXPECT_EQ(root->Parent(), doc);

  const std::string text = doc->ToString();
  // FileName is still written before LauncherType although it was set again last: a new value
  // replaces the old one in place.
  EXPECT_EQ(text,
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><root>"
            "<File FileName=\"Tom &amp; &quot;Jerry&quot; &lt;2&gt;\" LauncherType=\"1\"/>"
            "<str-1/>a&lt;b\n<![CDATA[]]]]><![CDATA[>]]></root>");
  // What it writes reads back to the same values.
  XmlDocument again(text);
  Ref<XmlNode> r = again.DocumentElement();
  EXPECT_EQ(r->Child(0)->GetAttribute("FileName"), "Tom & \"Jerry\" <2>");
  EXPECT_EQ(r->Child(2)->Value(), "a<b\n");
  EXPECT_EQ(r->Child(3)->Value() + r->Child(4)->Value(), "]]>");
  EXPECT_EQ(r->Child(1)->Value(), "");  // an empty element's value
}

TEST(Xml, MovingAndRefusingChildren) {
  auto doc = New<XmlDocument>();
  Ref<XmlNode> a = doc->AppendChild(doc->CreateElement("a"));
  Ref<XmlNode> b = a->AppendChild(doc->CreateElement("b"));
  Ref<XmlNode> c = a->AppendChild(doc->CreateElement("c"));
  EXPECT_THROW(b->AppendChild(a), XmlDomException);  // an ancestor
  EXPECT_THROW(b->AppendChild(b), XmlDomException);
  // A document can never become the child of a node.
  EXPECT_THROW(b->AppendChild(doc), XmlDomException);
  Ref<XmlNode> t = doc->CreateTextNode("x");
  // Text nodes take neither children nor attributes.
  EXPECT_THROW(t->AppendChild(doc->CreateElement("d")), XmlDomException);
  EXPECT_THROW(t->SetAttribute("k", "v"), XmlDomException);
  // Names are checked when the element is made, so a bad one never gets into a tree.
  EXPECT_THROW(doc->CreateElement("two words"), XmlDomException);
  EXPECT_THROW(doc->CreateElement(""), XmlDomException);
  // A nil child is a different error from a misplaced one and raises NilObjectException.
  EXPECT_THROW(a->AppendChild(Ref<XmlNode>()), NilObjectException);

  c->AppendChild(b);  // moved, not copied
  // The refused calls above changed nothing: a still held b and c, and moving b under c leaves
  // only c.
  EXPECT_EQ(a->ChildCount(), 1);
  EXPECT_EQ(a->FirstChild(), c);
  EXPECT_EQ(b->Parent(), c);
  // Insert moves as well: b leaves c and becomes a's first child, ahead of c.
  a->Insert(b, 0);
  EXPECT_EQ(a->FirstChild(), b);
  EXPECT_EQ(b->NextSibling(), c);
  a->RemoveChild(b);
  // A removed node stays usable through its reference and only loses its parent.
  EXPECT_TRUE(b->Parent().IsNil());
  EXPECT_EQ(c->PreviousSibling().IsNil(), true);
}

TEST(Xml, NodesOutliveTheirDocument) {
  // Declared outside the block so that it is the only reference left once the document is gone.
  Ref<XmlNode> kept;
  {
    XmlDocument doc("<root><a><b>text</b></a></root>");
    kept = doc.DocumentElement()->FirstChild();
  }
  // The parent has gone with the document, so it must read as nil and not as a dangling pointer.
  // The node's own children live on with it.
  EXPECT_TRUE(kept->Parent().IsNil());
  EXPECT_EQ(kept->FirstChild()->Value(), "text");
}

TEST(Xml, XqlFindsChildElementsByName) {
  XmlDocument doc(
      "<root><SearchString><SearchPrefs0>QUJD</SearchPrefs0>x<SearchPrefs1/></SearchString>"
      "<searchstring/><SearchString/></root>");
  Ref<XmlNode> root = doc.DocumentElement();
  const Array<Ref<XmlNode>> found = root->XQL("SearchString");
  ASSERT_EQ(found.Count(), 2);  // letter case counts
  // The element, the text "x" and the second element; a node found by a query keeps all its
  // children, text included.
  EXPECT_EQ(found[0]->ChildCount(), 3);
  // The star matches elements only, so "x" is left out. The second SearchString is empty and adds
  // nothing.
  EXPECT_EQ(root->XQL("SearchString/*").Count(), 2);
  // The value of an element is the text inside it.
  EXPECT_EQ(root->XQL("SearchString/SearchPrefs0")[0]->Value(), "QUJD");
  // A name without a match and an empty query both give an empty array, not an exception.
  EXPECT_EQ(root->XQL("Nothing").Count(), 0);
  EXPECT_EQ(root->XQL("").Count(), 0);
}

TEST(Xml, SetValueOfAnElementReplacesItsChildren) {
  XmlDocument doc("<root><a>old<b/></a></root>");
  Ref<XmlNode> a = doc.DocumentElement()->FirstChild();
  // Both old children, the text and <b/>, are replaced by a single text node.
  a->SetValue("new");
  EXPECT_EQ(a->ChildCount(), 1);
  EXPECT_EQ(a->Value(), "new");
  // That text node is part of the tree, so changing it changes what its element writes.
  a->FirstChild()->SetValue("newer");
  // Writing a single element leaves out the XML declaration that a whole document starts with.
  EXPECT_EQ(a->ToString(), "<a>newer</a>");
}

}  // namespace
