#pragma once
// A cheap look over XML bytes before they go to the toolkit's parser, whose time grows
// with the square of the number of attributes of one element: a file of a few hundred
// kilobytes could otherwise stall the program for minutes.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// More attributes than any file of ours or any property list has.
constexpr size_t kMaxXmlAttributes = 1000;

// A reason, with the line, when an element of `text` carries more than `maxAttributes`
// attributes (or a document type declaration holds more than that many); nullopt
// otherwise. Understands UTF-8 and the other ASCII-compatible encodings, and UTF-16 and
// UTF-32 of either byte order. Says nothing about whether the text is well-formed.
std::optional<std::string> XmlAttributeLimitError(std::string_view text,
                                                  size_t maxAttributes = kMaxXmlAttributes);

}  // namespace platform
