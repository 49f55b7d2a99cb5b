// Base64 of arbitrary bytes: what is encoded decodes back to the same bytes, at every line
// length; decoding any text gives bytes that encode to text decoding to them again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "platform/Base64.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);

  // Arbitrary bytes as data.
  const std::string plain = platform::EncodeBase64(bytes);
  FUZZ_CHECK(plain.size() == (size + 2) / 3 * 4, fuzzcheck::Shown(bytes));
  FUZZ_CHECK(platform::DecodeBase64(plain) == bytes, fuzzcheck::Shown(bytes));
  const int32_t lineLength = size == 0 ? 0 : 1 + data[0] % 80;
  const std::string wrapped = platform::EncodeBase64(bytes, lineLength);
  FUZZ_CHECK(platform::DecodeBase64(wrapped) == bytes, fuzzcheck::Shown(bytes) + " at " + std::to_string(lineLength));

  // Arbitrary bytes as Base64 text.
  const std::string decoded = platform::DecodeBase64(bytes);
  FUZZ_CHECK(decoded.size() <= size, fuzzcheck::Shown(bytes));
  FUZZ_CHECK(platform::DecodeBase64(platform::EncodeBase64(decoded)) == decoded, fuzzcheck::Shown(bytes));
  return 0;
}
