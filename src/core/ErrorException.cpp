#include "core/ErrorException.h"

#include <functional>
#include <utility>
#include <vector>

using namespace platform;

ErrorException::ErrorException(Ref<RuntimeException> e, const std::string& tag) {
  AddToHistory(tag);
  // A wrapped ErrorException would hide the real cause; keep what it wraps instead.
  if (auto inner = e.As<ErrorException>()) e = inner->type;
  type = std::move(e);
  Message = type ? type->Message : std::string();
}

void ErrorException::AddToHistory(const std::string& tag) {
  Where += tag;
  Where += '\r';
}

std::string ErrorException::ErrorType() const { return KindName(type.Get()); }

namespace {
template <class T>
bool Is(const RuntimeException* e) {
  return dynamic_cast<const T*>(e) != nullptr;
}

struct KindRow {
  bool (*matches)(const RuntimeException*);
  const char* name;
};

// Searched in this order; the first class the exception is an instance of gives the
// name. Kinds the old framework had but this one never raises are left out.
const KindRow kKindTable[] = {
    {Is<OutOfMemoryException>, "OutOfMemoryException"},
    {Is<NilObjectException>, "NilObjectException"},
    {Is<OutOfBoundsException>, "OutOfBoundsException"},
    {Is<IllegalCastException>, "IllegalCastException"},
    {Is<TypeMismatchException>, "TypeMismatch"},
    {Is<StackOverflowException>, "StackOverflow"},
    {Is<KeyNotFoundException>, "KeyNotFoundException"},
    {Is<UnsupportedFormatException>, "UnsupportedFormatException"},
    {Is<InvalidParentException>, "InvalidParentException"},
    {Is<RegExException>, "RegExException"},
    {Is<ShellNotAvailableException>, "ShellNotAvailableException"},
    {Is<ShellNotRunningException>, "ShellNotRunningException"},
    {Is<ThreadAlreadyRunningException>, "ThreadAlreadyRunningException"},
    {Is<XmlException>, "XMLException"},
    {Is<XmlDomException>, "XMLDomException"},
    {Is<XmlReaderException>, "XMLReaderException"},
};
}  // namespace

std::string ErrorException::KindName(const RuntimeException* e) {
  if (!e || Is<ErrorException>(e)) return {};
  for (const auto& row : kKindTable)
    if (row.matches(e)) return row.name;
  return {};
}
