#pragma once
// XML property lists (the Info.plist of an application bundle): parsed into a tree of
// values. Binary property lists are not read.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace platform {

struct PlistValue {
  using Array = std::vector<PlistValue>;
  using Dict = std::map<std::string, PlistValue>;
  std::variant<std::monostate, std::string, int64_t, double, bool, Array, Dict> v;

  bool IsString() const { return std::holds_alternative<std::string>(v); }
  bool IsDict() const { return std::holds_alternative<Dict>(v); }
  bool IsArray() const { return std::holds_alternative<Array>(v); }
  const std::string* String() const { return std::get_if<std::string>(&v); }
  const Dict* AsDict() const { return std::get_if<Dict>(&v); }
  const Array* AsArray() const { return std::get_if<Array>(&v); }
  // The value under `key` of a dictionary, or nullptr.
  const PlistValue* Find(const std::string& key) const;
};

// Parses an XML property list; nullopt when it is not one.
std::optional<PlistValue> ParsePropertyList(const std::string& bytes);

}  // namespace platform
