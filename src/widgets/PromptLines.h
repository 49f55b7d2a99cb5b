#pragma once
// How many lines a dialog's prompt is reckoned to take: one per carriage-return field,
// plus one per `charsPerLine` characters. A rough estimate the question windows size
// themselves by.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/Text.h"

inline int32_t PromptLines(const std::string& prompt, int32_t charsPerLine) {
  return platform::CountFields(prompt, "\r") + platform::Len(prompt) / charsPerLine;
}

// The heights the Yes/No and delete questions take for a long prompt: 16 pixels a line
// for the prompt, 62 more for the window. Nothing for a prompt of up to three lines,
// which keeps the window as laid out (a four-line prompt makes the window a little lower
// than that).
struct PromptHeights {
  int32_t Prompt = 0;
  int32_t Window = 0;
};

inline std::optional<PromptHeights> GrownPromptHeights(const std::string& prompt) {
  const int32_t lines = PromptLines(prompt, 30);
  if (lines <= 3) return std::nullopt;
  return PromptHeights{16 * lines, 16 * lines + 62};
}
