// The launcher's clipboard record of one document entry, from arbitrary bytes (the
// clipboard is any program's to fill). Checks more than "no crash":
//  - a record that is taken starts with its target and ends with its kind ("0" or "1");
//  - what is taken writes back to bytes that are taken as the same fields, and writing
//    those fields again gives the same bytes;
//  - fields made from the input (split at its first two NUL bytes) either write a record
//    that reads back as themselves, or write nothing.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "launcher/actions/DocRecord.h"

namespace {

std::string Shown(const DocRecord::Fields& f) {
  return "[" + fuzzcheck::Shown(f.target) + "] " + std::to_string(f.id) + " [" + fuzzcheck::Shown(f.name) + "] " +
         (f.webLink ? "link" : "file");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);

  if (const auto fields = DocRecord::Parse(bytes)) {
    FUZZ_CHECK(!fields->target.empty(), "a record without a target was taken: " + fuzzcheck::Shown(bytes));
    FUZZ_CHECK(bytes.back() == (fields->webLink ? '1' : '0'), "the kind is not the last byte: " + fuzzcheck::Shown(bytes));
    FUZZ_CHECK(bytes.compare(0, fields->target.size(), fields->target) == 0,
               "the target is not where the record starts: " + fuzzcheck::Shown(bytes));
    const std::string written = DocRecord::Write(*fields);
    FUZZ_CHECK(!written.empty(), "a record that was taken cannot be written: " + Shown(*fields));
    const auto again = DocRecord::Parse(written);
    FUZZ_CHECK(again && *again == *fields, "written " + fuzzcheck::Shown(written) + " reads back otherwise");
    FUZZ_CHECK(DocRecord::Write(*again) == written, "writing twice differs: " + fuzzcheck::Shown(written));
  }

  // Fields of the fuzzer's choosing: target NUL name NUL flags, the ID from the flags.
  const size_t a = bytes.find('\0');
  if (a == std::string::npos) return 0;
  const size_t b = bytes.find('\0', a + 1);
  if (b == std::string::npos) return 0;
  DocRecord::Fields f;
  f.target = bytes.substr(0, a);
  f.name = bytes.substr(a + 1, b - a - 1);
  const std::string rest = bytes.substr(b + 1);
  uint32_t id = 0;
  for (size_t i = 0; i < rest.size() && i < 4; ++i) id = (id << 8) | static_cast<unsigned char>(rest[i]);
  f.id = static_cast<int32_t>(id);
  f.webLink = rest.size() > 4 && (rest[4] & 1);
  const std::string written = DocRecord::Write(f);
  if (!written.empty()) {
    const auto back = DocRecord::Parse(written);
    FUZZ_CHECK(back && *back == f, "fields " + Shown(f) + " wrote " + fuzzcheck::Shown(written) + " which reads otherwise");
  } else {
    // Nothing written: the fields could not have come back as themselves.
    const bool clash = f.target.empty() || f.target.find('\x06') != std::string::npos ||
                       f.name.find('\x06') != std::string::npos;
    FUZZ_CHECK(clash, "fields that could travel were refused: " + Shown(f));
  }
  return 0;
}
