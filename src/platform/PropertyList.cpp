#include "platform/PropertyList.h"

#include <QXmlStreamReader>

#include "platform/XmlPrescan.h"

namespace platform {

const PlistValue* PlistValue::Find(const std::string& key) const {
  const Dict* d = AsDict();
  if (!d) return nullptr;
  auto it = d->find(key);
  return it == d->end() ? nullptr : &it->second;
}

namespace {

// Reads the value whose start element the reader is on; false on malformed input.
bool ReadValue(QXmlStreamReader& r, PlistValue& out, int depth) {
  if (depth > 64) return false;
  const QString tag = r.name().toString();
  if (tag == "string" || tag == "date" || tag == "data") {
    out.v = r.readElementText().toStdString();
  } else if (tag == "integer") {
    bool ok = false;
    qlonglong n = r.readElementText().trimmed().toLongLong(&ok);
    if (!ok) return false;
    out.v = static_cast<int64_t>(n);
  } else if (tag == "real") {
    bool ok = false;
    double d = r.readElementText().trimmed().toDouble(&ok);
    if (!ok) return false;
    out.v = d;
  } else if (tag == "true" || tag == "false") {
    out.v = tag == "true";
    r.skipCurrentElement();
  } else if (tag == "array") {
    PlistValue::Array a;
    while (r.readNextStartElement()) {
      PlistValue item;
      if (!ReadValue(r, item, depth + 1)) return false;
      a.push_back(std::move(item));
    }
    out.v = std::move(a);
  } else if (tag == "dict") {
    PlistValue::Dict d;
    while (r.readNextStartElement()) {
      if (r.name() != QLatin1String("key")) return false;
      std::string key = r.readElementText().toStdString();
      if (!r.readNextStartElement()) return false;
      PlistValue item;
      if (!ReadValue(r, item, depth + 1)) return false;
      d[key] = std::move(item);
    }
    out.v = std::move(d);
  } else {
    return false;
  }
  return !r.hasError();
}

}  // namespace

std::optional<PlistValue> ParsePropertyList(const std::string& bytes) {
  // Any bundle's Info.plist is read for its icon; one with an element of a great many
  // attributes would hold up the parser for minutes, and no property list has them.
  if (XmlAttributeLimitError(bytes)) return std::nullopt;
  QXmlStreamReader r(QByteArray::fromStdString(bytes));
  if (!r.readNextStartElement() || r.name() != QLatin1String("plist")) return std::nullopt;
  if (!r.readNextStartElement()) return std::nullopt;
  PlistValue root;
  if (!ReadValue(r, root, 0)) return std::nullopt;
  return root;
}

}  // namespace platform
