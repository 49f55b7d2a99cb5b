// XML documents from arbitrary bytes: what parses is written out, by the standard
// serialiser and by the program's own, in text that parses again and writes the same.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "core/XMLExtensions.h"
#include "platform/Exceptions.h"
#include "platform/XmlDocument.h"

namespace {

platform::Ref<platform::XmlDocument> Parse(const std::string& text, bool& ok) {
  auto doc = platform::New<platform::XmlDocument>();
  ok = true;
  try {
    doc->LoadXml(text);
  } catch (platform::XmlException&) {
    ok = false;
    FUZZ_CHECK(doc->ChildCount() == 0, "a failed parse left nodes behind");
  }
  return doc;
}

// The program's own serialiser writes the settings files, which hold elements, texts and
// CDATA sections only; comments and processing instructions are not its concern.
bool OnlyOwnKinds(const platform::XmlNode& node) {
  using platform::XmlNode;
  for (int32_t i = 0; i < node.ChildCount(); ++i) {
    const platform::Ref<XmlNode> c = node.Child(i);
    if (c->Type() != XmlNode::ElementNode && c->Type() != XmlNode::TextNode &&
        c->Type() != XmlNode::CDATASectionNode)
      return false;
    if (!OnlyOwnKinds(*c)) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  bool ok = false;
  auto doc = Parse(std::string(reinterpret_cast<const char*>(data), size), ok);
  if (!ok) return 0;
  FUZZ_CHECK(!doc->DocumentElement().IsNil(), "parsed without a root element");

  const std::string standard = doc->ToString();
  auto again = Parse(standard, ok);
  FUZZ_CHECK(ok, "standard text does not parse:\n" + fuzzcheck::Shown(standard));
  FUZZ_CHECK(again->ToString() == standard, "standard text changes:\n" + fuzzcheck::Shown(standard));

  if (!OnlyOwnKinds(*doc)) return 0;
  const std::string own = XMLExtensions::NodesToString(*doc, true);
  auto ownAgain = Parse(own, ok);
  FUZZ_CHECK(ok, "own text does not parse:\n" + fuzzcheck::Shown(own));
  FUZZ_CHECK(XMLExtensions::NodesToString(*ownAgain, true) == own, "own text changes:\n" + fuzzcheck::Shown(own));
  return 0;
}
