/*
 * Turns a document entry into clipboard bytes and back: Parse splits and checks a record, and
 * Write runs its own output through Parse before letting it out.
 */
#include "launcher/actions/DocRecord.h"

#include <charconv>
#include <vector>

namespace DocRecord {

namespace {

const std::string kSeparator(5, '\x06');

// The decimal text of an int32: digits, a leading "-" allowed, nothing else.
bool ParseID(const std::string& text, int32_t& id) {
  // Eleven characters is the longest int32, "-2147483648". A value out of range, such as
  // "2147483648", fails through ec, and "12x" fails because ptr stops before end.
  if (text.empty() || text.size() > 11) return false;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, id);
  return ec == std::errc() && ptr == end;
}

// The fields between separators, each separator found from the byte after the last.
std::vector<std::string> Split(const std::string& record) {
  std::vector<std::string> fields;
  size_t from = 0;
  for (;;) {
    const size_t at = record.find(kSeparator, from);
    if (at == std::string::npos) {
      fields.push_back(record.substr(from));
      return fields;
    }
    fields.push_back(record.substr(from, at - from));
    // Empty fields are kept, so n separators give n + 1 fields and Parse can insist on exactly
    // four.
    from = at + kSeparator.size();
  }
}

}  // namespace

std::optional<Fields> Parse(const std::string& record) {
  const std::vector<std::string> fields = Split(record);
  Fields out;
  if (fields.size() != 4 || fields[0].empty() || !ParseID(fields[1], out.id)) return std::nullopt;
  if (fields[3] != "0" && fields[3] != "1") return std::nullopt;
  out.target = fields[0];
  out.name = fields[2];
  out.webLink = fields[3] == "1";
  return out;
}

std::string Write(const Fields& fields) {
  const std::string record = fields.target + kSeparator + std::to_string(fields.id) + kSeparator + fields.name +
                             kSeparator + (fields.webLink ? "1" : "0");
  // A target ending in 0x06 would split one byte early and push that byte into the ID field, so
  // only reading back proves the record.
  const std::optional<Fields> back = Parse(record);
  if (!back || *back != fields) return {};
  return record;
}

}  // namespace DocRecord
