/*
 * Turns an exception's stack into readable lines. CleanStack sends encoded entries through
 * CleanMangledFunction, which splits them at "%" and has ParseParams decode both the result and
 * the parameters; native frames skip that step. An empty string is the signal, passed between
 * these methods, that an entry is to be left out.
 */
#include "core/StackCleaner.h"

#include <algorithm>
#include <vector>

#include "core/ErrorException.h"
#include "platform/Text.h"

using platform::Array;

namespace StackCleaner {

namespace {

// The size test must come first: the sizes are unsigned, so subtracting a longer tail would wrap
// round to a huge position.
bool EndsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Removes every `marker` from `name`; reports whether there was one.
bool TakeMarker(std::string& name, char marker) {
  auto end = std::remove(name.begin(), name.end(), marker);
  bool had = end != name.end();
  name.erase(end, name.end());
  return had;
}

// A character that is not a digit counts as 0, so a malformed width becomes "int0" and parsing
// goes on.
int DigitValue(char c) { return c >= '0' && c <= '9' ? c - '0' : 0; }

// The framework's own start-up and run routines, in encoded form.
bool IsStartupEntry(const std::string& entry) {
  // Without a "%" find returns npos, and substr then takes the whole entry.
  std::string name = entry.substr(0, entry.find('%'));
  for (const char* routine : {"_NewAppInstance", "_Main"})
    if (entry == routine || name == routine) return true;
  return EndsWith(entry, "_RuntimeRegisterAppObject%%o<Application>") || entry == "% main" ||
         EndsWith(entry, "_RuntimeRun");
}

// The C runtime's routines below main, and main itself, in a native stack.
bool IsNativeStartupFrame(const std::string& frame) {
  for (const char* routine : {"main", "_start", "__libc_start_main", "__libc_start_call_main"})
    if (frame == routine) return true;
  return false;
}

}  // namespace

Array<std::string> CleanStack(const platform::RuntimeException& e) {
  Array<std::string> lines;
  for (const std::string& entry : e.Stack()) {
    std::string line;
    // Two percent signs make three fields, the fewest that CleanMangledFunction accepts.
    if (std::count(entry.begin(), entry.end(), '%') >= 2)
      line = CleanMangledFunction(entry);
    else if (!IsNativeStartupFrame(entry))
      line = entry;
    if (!line.empty() && line.find('\0') == std::string::npos) lines.Append(line);
  }
  return lines;
}

std::string CleanMangledFunction(const std::string& entry) {
  if (IsStartupEntry(entry)) return "";
  Array<std::string> fields = platform::Split(entry, "%");
  if (fields.Count() < 3) return "";

  std::string name = fields[0];
  std::string result;
  if (!fields[1].empty()) {
    // Only the last text is used as the result type.
    Array<std::string> r = ParseParams(fields[1]);
    if (!r.Empty()) result = r[r.Ubound()];
  }
  Array<std::string> params = ParseParams(fields[2]);

  // For "Foo.Bar=%%o<Foo>s" the parameters are "Foo" and "string". The first equals the name's
  // part before the dot and is dropped, so the line becomes "Sub Foo.Bar( assigns string )".
  if (TakeMarker(name, '$')) {
    if (!params.Empty()) params[0] = "extends " + params[0];
  } else if (!params.Empty() && platform::TextEquals(params[0], platform::NthField(name, ".", 1))) {
    // The object the member belongs to.
    params.Remove(0);
  }
  // TakeMarker stands before the test for parameters because it also strips the marker; the other
  // way round, a routine without parameters would keep it in its name.
  if (TakeMarker(name, '=') && !params.Empty()) params[params.Ubound()] = "assigns " + params[params.Ubound()];
  if (TakeMarker(name, '*') && !params.Empty())
    params[params.Ubound()] = "paramarray " + params[params.Ubound()];

  // The last marker is taken here, before the name goes into the line. An event stays "Event" even
  // when it has a result, which is still added after "as".
  std::string word = TakeMarker(name, '#') ? "Event" : result.empty() ? "Sub" : "Function";
  std::string line = word + " " + name + (params.Empty() ? "()" : "( " + platform::Join(params, ", ") + " )");
  if (!result.empty()) line += " as " + result;
  return line;
}

// Reads one character at a time; state tells what the next one means. Array and byref marks come
// before their type, so they are stored with the index the next text will get and applied after
// the loop. "&A1s" stores both marks at 0, then "string" becomes "string()" and finally "byref
// string()". A code cut off at the end gives no text.
Array<std::string> ParseParams(const std::string& codes) {
  enum class State { Ready, Signed, Unsigned, Float, Array, Object };
  struct Mark {
    int32_t position;
    int dimensions;
  };
  Array<std::string> texts;
  std::vector<Mark> arrays;
  std::vector<int32_t> byRefs;
  std::string className;
  State state = State::Ready;

  for (char c : codes) {
    switch (state) {
      case State::Ready:
        switch (c) {
          case 'b': texts.Append("boolean"); break;
          case 's': texts.Append("string"); break;
          case 'c': texts.Append("color"); break;
          case 'i': state = State::Signed; break;
          case 'u': state = State::Unsigned; break;
          case 'f': state = State::Float; break;
          case 'o': state = State::Object; break;
          case 'A': state = State::Array; break;
          case '&': byRefs.push_back(texts.Count()); break;
          default: break;  // variants, pointers, structures: no text
        }
        break;
      case State::Signed:
      case State::Unsigned:
        // The digit is a width in bytes: "i4" gives 8 * 4, so "int32".
        texts.Append((state == State::Signed ? "int" : "uint") + std::to_string(8 * DigitValue(c)));
        state = State::Ready;
        break;
      case State::Float:
        if (c == '4') texts.Append("single");
        if (c == '8') texts.Append("double");
        state = State::Ready;
        break;
      case State::Array:
        arrays.push_back({texts.Count(), DigitValue(c)});
        state = State::Ready;
        break;
      case State::Object:
        // The class name grows until ">" and is then cleared, ready for the next object code.
        if (c == '>') {
          texts.Append(className);
          className.clear();
          state = State::Ready;
        } else if (c != '<') {
          className += c;
        }
        break;
    }
  }

  // A mark whose type produced no text points past the list and changes nothing.
  for (const Mark& m : arrays)
    if (m.position < texts.Count())
      texts[m.position] += "(" + std::string(m.dimensions > 1 ? m.dimensions - 1 : 0, ',') + ")";
  for (int32_t position : byRefs)
    if (position < texts.Count()) texts[position] = "byref " + texts[position];
  return texts;
}

std::string ErrorType(const platform::RuntimeException& e) {
  // The pointer form of dynamic_cast gives null for other exceptions, which then fall through to
  // their own kind.
  if (auto* err = dynamic_cast<const ErrorException*>(&e)) return ErrorException::KindName(err->type.Get());
  return ErrorException::KindName(&e);
}

}  // namespace StackCleaner
