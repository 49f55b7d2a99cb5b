#pragma once
// Base64 of byte strings (RFC 4648 alphabet, "=" padding), as the settings and launcher
// files store saved references and URLs.
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// `bytes` in Base64. With a line length above 0 a line end is put after every
// `lineLength` characters, between lines only (no line end after the last).
std::string EncodeBase64(std::string_view bytes, int32_t lineLength = 0,
                         std::string_view lineEnd = "\n");

// The bytes of a Base64 text. White space and line breaks anywhere are ignored, as are
// other characters outside the alphabet; missing padding is accepted.
std::string DecodeBase64(std::string_view text);

}  // namespace platform
