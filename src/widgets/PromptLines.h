#pragma once
// How many lines a dialog's prompt is reckoned to take: one per carriage-return field,
// plus one per `charsPerLine` characters. A rough estimate the question windows size
// themselves by.
#include <cstdint>
#include <string>

#include "platform/Text.h"

inline int32_t PromptLines(const std::string& prompt, int32_t charsPerLine) {
  return platform::CountFields(prompt, "\r") + platform::Len(prompt) / charsPerLine;
}
