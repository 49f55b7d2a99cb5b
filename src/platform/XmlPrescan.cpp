#include "platform/XmlPrescan.h"

#include <cstdint>

namespace platform {

namespace {

// The text as a sequence of code units of one width, each read as its character when it
// is ASCII and as a letter otherwise (which is all the scan needs).
class Units {
 public:
  explicit Units(std::string_view text) : text_(text) { DetectWidth(); }

  bool AtEnd() const { return pos_ + width_ > text_.size(); }
  char Get() {
    const char c = Peek();
    pos_ += width_;
    return c;
  }
  char Peek() const {
    if (AtEnd()) return '\0';
    uint32_t unit = 0;
    for (size_t i = 0; i < width_; ++i) {
      const auto b = static_cast<unsigned char>(text_[pos_ + i]);
      const size_t shift = bigEndian_ ? (width_ - 1 - i) * 8 : i * 8;
      unit |= static_cast<uint32_t>(b) << shift;
    }
    return unit < 0x80 ? static_cast<char>(unit) : 'x';
  }
  // Whether the next units spell `ascii`; moves past them when they do.
  bool Take(std::string_view ascii) {
    const size_t saved = pos_;
    for (char want : ascii) {
      if (AtEnd() || Get() != want) {
        pos_ = saved;
        return false;
      }
    }
    return true;
  }

 private:
  void DetectWidth() {
    auto byte = [&](size_t i) { return i < text_.size() ? static_cast<unsigned char>(text_[i]) : 0x100u; };
    // A byte order mark, else the zero bytes around the first "<".
    if (byte(0) == 0x00 && byte(1) == 0x00 && byte(2) == 0xFE && byte(3) == 0xFF) {
      width_ = 4, bigEndian_ = true;
    } else if (byte(0) == 0xFF && byte(1) == 0xFE && byte(2) == 0x00 && byte(3) == 0x00) {
      width_ = 4;
    } else if (byte(0) == 0xFE && byte(1) == 0xFF) {
      width_ = 2, bigEndian_ = true;
    } else if (byte(0) == 0xFF && byte(1) == 0xFE) {
      width_ = 2;
    } else if (byte(0) == 0 && byte(1) == 0 && byte(2) == 0 && byte(3) == '<') {
      width_ = 4, bigEndian_ = true;
    } else if (byte(0) == '<' && byte(1) == 0 && byte(2) == 0 && byte(3) == 0) {
      width_ = 4;
    } else if (byte(0) == 0 && byte(1) == '<') {
      width_ = 2, bigEndian_ = true;
    } else if (byte(0) == '<' && byte(1) == 0) {
      width_ = 2;
    }
  }

  std::string_view text_;
  size_t pos_ = 0;
  size_t width_ = 1;
  bool bigEndian_ = false;
};

bool IsNameStart(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' || c == 'x';
}

}  // namespace

std::optional<std::string> XmlAttributeLimitError(std::string_view text, size_t maxAttributes) {
  Units u(text);
  size_t line = 1;
  auto next = [&] {
    const char c = u.Get();
    if (c == '\n') ++line;
    return c;
  };
  auto tooMany = [&](const char* what) {
    return "XML error: " + std::string(what) + " more than " + std::to_string(maxAttributes) +
           " attributes (line " + std::to_string(line) + ")";
  };
  // Skips to just past `end`.
  auto skipPast = [&](std::string_view end) {
    while (!u.AtEnd()) {
      if (u.Take(end)) return;
      next();
    }
  };

  while (!u.AtEnd()) {
    if (next() != '<') continue;
    if (u.Take("!--")) {
      skipPast("-->");
    } else if (u.Take("![CDATA[")) {
      skipPast("]]>");
    } else if (u.Peek() == '?') {
      skipPast("?>");
    } else if (u.Peek() == '!') {
      // A document type declaration: its internal subset may declare entities whose
      // text holds markup, so every "=" in it counts, quoted or not.
      size_t equals = 0;
      int brackets = 0;
      char quote = 0;
      while (!u.AtEnd()) {
        const char c = next();
        if (c == '=' && ++equals > maxAttributes) return tooMany("a document type declaration holds");
        if (quote) {
          if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
          quote = c;
        } else if (c == '[') {
          ++brackets;
        } else if (c == ']') {
          --brackets;
        } else if (c == '>' && brackets <= 0) {
          break;
        }
      }
    } else if (IsNameStart(u.Peek())) {
      // A start tag: each attribute has one "=" outside the quoted values.
      size_t attributes = 0;
      char quote = 0;
      while (!u.AtEnd()) {
        const char c = next();
        if (quote) {
          if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
          quote = c;
        } else if (c == '=') {
          if (++attributes > maxAttributes) return tooMany("an element has");
        } else if (c == '>') {
          break;
        }
      }
    }
  }
  return std::nullopt;
}

}  // namespace platform
