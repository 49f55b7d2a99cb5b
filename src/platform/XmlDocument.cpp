/*
 * Turns XML text into a tree of XmlNode objects and makes loose nodes for building a tree by hand.
 * LoadXml empties the document, checks the attribute limit, then pulls tokens from a
 * QXmlStreamReader and hangs each new node under the innermost open element. Those parsed nodes go
 * in through the unchecked AppendParsed helpers, while nodes from the Create functions are
 * attached later by AppendChild or Insert, which do check. A failed parse ends in an XmlException
 * with the document left empty.
 */
#include "platform/XmlDocument.h"

#include <QByteArray>
#include <QString>
#include <QXmlStreamReader>

#include <vector>

#include "platform/XmlPrescan.h"

namespace platform {

namespace {

// Deeper nesting than any file of ours has; it keeps a damaged or hostile file from
// building a tree that recursive walks could not handle.
constexpr size_t kMaxDepth = 512;

std::string ToStd(QStringView s) { return s.toString().toStdString(); }

// Rejects the characters that would break a tag apart when it is written, and a leading digit, "-"
// or ".". It is looser than the XML grammar: other characters, including the bytes of non-ASCII
// letters, pass.
bool IsXmlName(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name)
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '<' || c == '>' || c == '&' ||
        c == '"' || c == '\'' || c == '/' || c == '=')
      return false;
  return !(name[0] == '-' || name[0] == '.' || (name[0] >= '0' && name[0] <= '9'));
}

}  // namespace

XmlDocument::XmlDocument() : XmlNode(Key{}, DocumentNode, "#document", {}) {}

// The delegated constructor has finished before LoadXml runs, so when the parse throws, the
// destructor still runs and releases what was built.
XmlDocument::XmlDocument(std::string_view text) : XmlDocument() { LoadXml(text); }

void XmlDocument::LoadXml(std::string_view text) {
  // Clearing comes before the attribute check, so a text refused there leaves the document empty
  // too.
  ClearChildren();
  // Refused before the parser sees it: too many attributes on one element would take the
  // parser minutes.
  if (std::optional<std::string> tooMany = XmlAttributeLimitError(text))
    throw XmlException(*tooMany, static_cast<int32_t>(QXmlStreamReader::CustomError));
  // The reader gets bytes, not a decoded string, so that it can find the encoding itself from a
  // byte order mark or the declaration.
  QXmlStreamReader reader(QByteArray(text.data(), static_cast<qsizetype>(text.size())));
  // Names and xmlns attributes exactly as written.
  reader.setNamespaceProcessing(false);

  // The path from the document down to the innermost open element. The raw pointers stay valid
  // because each element is owned by its parent's child list before it is pushed.
  std::vector<XmlNode*> open{this};
  auto fail = [&](const QString& reason) {
    ClearChildren();
    throw XmlException("XML error: " + reason.toStdString() + " (line " +
                           std::to_string(reader.lineNumber()) + ", column " +
                           std::to_string(reader.columnNumber()) + ")",
                       static_cast<int32_t>(reader.error()));
  };

  while (!reader.atEnd()) {
    const QXmlStreamReader::TokenType token = reader.readNext();
    XmlNode* parent = open.back();
    switch (token) {
      case QXmlStreamReader::StartElement: {
        // The stack also holds the document, so its size is the number of open elements plus one:
        // 512 nested elements are accepted and the 513th is refused.
        if (open.size() > kMaxDepth) fail(QStringLiteral("elements nested too deeply"));
        auto element = std::make_shared<XmlNode>(Key{}, ElementNode,
                                                 ToStd(reader.qualifiedName()), std::string());
        for (const QXmlStreamAttribute& a : reader.attributes())
          element->AddParsedAttribute(ToStd(a.qualifiedName()), ToStd(a.value()));
        parent->AppendParsed(element);
        open.push_back(element.get());
        break;
      }
      case QXmlStreamReader::EndElement:
        // The reader reports a mismatched end tag as Invalid, so pops pair with pushes and the
        // document stays at the bottom.
        open.pop_back();
        break;
      case QXmlStreamReader::Characters:
        // Outside the root element only white space can occur, and it is no node.
        if (parent == this) break;
        // A CDATA section gets its own node, so text after it starts a new text node instead of
        // joining the text before it.
        if (reader.isCDATA())
          parent->AppendParsed(std::make_shared<XmlNode>(Key{}, CDATASectionNode,
                                                         "#cdata-section",
                                                         ToStd(reader.text())));
        else
          parent->AppendParsedText(ToStd(reader.text()));
        break;
      case QXmlStreamReader::EntityReference:
        // An entity declared in the document's own DTD: its replacement text.
        if (parent != this) parent->AppendParsedText(ToStd(reader.text()));
        break;
      case QXmlStreamReader::Comment:
        parent->AppendParsed(
            std::make_shared<XmlNode>(Key{}, CommentNode, "#comment", ToStd(reader.text())));
        break;
      case QXmlStreamReader::ProcessingInstruction:
        parent->AppendParsed(std::make_shared<XmlNode>(Key{}, ProcessingInstructionNode,
                                                       ToStd(reader.processingInstructionTarget()),
                                                       ToStd(reader.processingInstructionData())));
        break;
      case QXmlStreamReader::Invalid:
        fail(reader.errorString());
        break;
      default:  // the declaration, the DTD, start and end of the document
        break;
    }
  }
  if (reader.hasError()) fail(reader.errorString());
  if (!DocumentElement()) fail(QStringLiteral("the document has no root element"));
}

Ref<XmlNode> XmlDocument::DocumentElement() const {
  // Comments and processing instructions may come before the root element, so the first child is
  // not enough.
  for (int32_t i = 0; i < ChildCount(); ++i) {
    Ref<XmlNode> c = Child(i);
    if (c->Type() == ElementNode) return c;
  }
  return {};
}

Ref<XmlNode> XmlDocument::CreateElement(std::string_view name) const {
  if (!IsXmlName(name)) throw XmlDomException("\"" + std::string(name) + "\" is not an XML name");
  return Ref<XmlNode>(std::make_shared<XmlNode>(Key{}, ElementNode, std::string(name), std::string()));
}

// The text is stored raw; escaping happens when the node is written, so text escaped beforehand
// would come out escaped twice.
Ref<XmlNode> XmlDocument::CreateTextNode(std::string_view text) const {
  return Ref<XmlNode>(std::make_shared<XmlNode>(Key{}, TextNode, "#text", std::string(text)));
}

Ref<XmlNode> XmlDocument::CreateCDATASection(std::string_view text) const {
  return Ref<XmlNode>(
      std::make_shared<XmlNode>(Key{}, CDATASectionNode, "#cdata-section", std::string(text)));
}

Ref<XmlNode> XmlDocument::CreateComment(std::string_view text) const {
  return Ref<XmlNode>(std::make_shared<XmlNode>(Key{}, CommentNode, "#comment", std::string(text)));
}

}  // namespace platform
