// Property lists from arbitrary bytes: what parses is written out again as a property
// list (by the small writer below) that parses to the same values.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "FuzzCheck.h"
#include "platform/PropertyList.h"

namespace {

// Each byte is replaced in a single pass, so an ampersand made by one replacement is never escaped
// again: "a<b&" becomes "a&lt;b&amp;".
std::string Escaped(const std::string& s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      // An XML reader turns a literal carriage return into a newline, so only a character
      // reference brings it back unchanged.
      case '\r': out += "&#13;"; break;
      default: out += c;
    }
  }
  return out;
}

// Appends one value to out and calls itself for the items of arrays and dictionaries. A value of
// none of these kinds appends nothing.
void Write(const platform::PlistValue& value, std::string& out) {
  if (const std::string* s = value.String()) {
    out += "<string>" + Escaped(*s) + "</string>";
  } else if (const auto* n = std::get_if<int64_t>(&value.v)) {
    out += "<integer>" + std::to_string(*n) + "</integer>";
  } else if (const auto* d = std::get_if<double>(&value.v)) {
    char buf[40];
    // Seventeen significant digits are enough for a finite double to read back exactly. The
    // longest such text, like -1.7976931348623157e+308, has 24 characters and fits the buffer.
    std::snprintf(buf, sizeof buf, "%.17g", *d);
    out += "<real>" + std::string(buf) + "</real>";
  } else if (const auto* b = std::get_if<bool>(&value.v)) {
    out += *b ? "<true/>" : "<false/>";
  } else if (const auto* a = value.AsArray()) {
    out += "<array>";
    for (const auto& item : *a) Write(item, out);
    out += "</array>";
  } else if (const auto* dict = value.AsDict()) {
    out += "<dict>";
    for (const auto& [key, item] : *dict) {
      out += "<key>" + Escaped(key) + "</key>";
      Write(item, out);
    }
    out += "</dict>";
  }
}

bool Same(const platform::PlistValue& a, const platform::PlistValue& b) {
  // The kinds must match before anything else: the dereferences and std::get calls on b below rely
  // on it. Integer 1 and real 1.0 therefore differ.
  if (a.v.index() != b.v.index()) return false;
  if (const auto* d = std::get_if<double>(&a.v)) {
    const double e = std::get<double>(b.v);
    // NaN is unequal even to itself, so two of them are matched explicitly; 0.0 and -0.0 count as
    // equal.
    return *d == e || (std::isnan(*d) && std::isnan(e));
  }
  if (const auto* arr = a.AsArray()) {
    const auto& other = *b.AsArray();
    if (arr->size() != other.size()) return false;
    for (size_t i = 0; i < arr->size(); ++i)
      if (!Same((*arr)[i], other[i])) return false;
    return true;
  }
  if (const auto* dict = a.AsDict()) {
    const auto& other = *b.AsDict();
    if (dict->size() != other.size()) return false;
    // Entries are paired by position, and only i is tested against its end, so the size comparison
    // has to come first.
    for (auto i = dict->begin(), j = other.begin(); i != dict->end(); ++i, ++j)
      if (i->first != j->first || !Same(i->second, j->second)) return false;
    return true;
  }
  if (const auto* s = a.String()) return *s == *b.String();
  if (const auto* n = std::get_if<int64_t>(&a.v)) return *n == std::get<int64_t>(b.v);
  if (const auto* f = std::get_if<bool>(&a.v)) return *f == std::get<bool>(b.v);
  return true;  // both empty
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::optional<platform::PlistValue> parsed =
      platform::ParsePropertyList(std::string(reinterpret_cast<const char*>(data), size));
  // Input that the parser refuses is no failure; the checks below apply only to what it accepted.
  if (!parsed) return 0;
  std::string written = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\">";
  Write(*parsed, written);
  written += "</plist>";
  const std::optional<platform::PlistValue> again = platform::ParsePropertyList(written);
  FUZZ_CHECK(again.has_value(), "written list does not parse: " + fuzzcheck::Shown(written));
  FUZZ_CHECK(Same(*parsed, *again), "values differ after writing: " + fuzzcheck::Shown(written));
  return 0;
}
