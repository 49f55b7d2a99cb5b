#pragma once
// The bytes that carry one document entry of the launcher through the clipboard: its
// target (a file's alias record or a web link), its ID in decimal, its name and "1" for a
// web link or "0" for a file, the four joined by five 0x06 bytes. The clipboard is
// outside input: a record is taken only when it splits into exactly these four fields.
#include <cstdint>
#include <optional>
#include <string>

namespace DocRecord {

struct Fields {
  std::string target;
  int32_t id = 0;
  std::string name;
  bool webLink = false;

  bool operator==(const Fields&) const = default;
};

// The fields of `record`, or nullopt unless it holds exactly four fields with a target,
// an ID of decimal digits (a leading "-" allowed) within 32 bits, and a kind of "0" or "1".
std::optional<Fields> Parse(const std::string& record);

// The record of `fields`, or "" when it would not read back as the same fields (a
// separator inside the target or the name, or 0x06 bytes next to one, or no target).
std::string Write(const Fields& fields);

}  // namespace DocRecord
