/*
 * Holds three file type records in pointers private to this code and hands them out by reference.
 * _Initialize must run before an accessor is called, because Get raises NilObjectException on an
 * empty pointer. After _Release the accessors raise again, and references taken earlier are no
 * longer valid.
 */
#include "core/AppFileTypes.h"

#include <memory>

namespace AppFileTypes {
namespace {
std::unique_ptr<platform::FileType> g_application, g_folder, g_any;

std::unique_ptr<platform::FileType> Make(const char* name, const char* type, const char* creator) {
  auto t = std::make_unique<platform::FileType>();
  t->Name = name;
  t->Extensions = {};
  t->MacType = type;
  t->MacCreator = creator;
  return t;
}

const platform::FileType& Get(const std::unique_ptr<platform::FileType>& t) {
  if (!t) throw platform::NilObjectException("file types are not initialised");
  return *t;
}
}  // namespace

const platform::FileType& Application() { return Get(g_application); }
const platform::FileType& Folder() { return Get(g_folder); }
const platform::FileType& Any() { return Get(g_any); }

void _Initialize() {
  g_application = Make("Application", "APPL", "????");
  g_folder = Make("Folder", "fold", "MACS");
  g_any = Make("any", "????", "????");
}

void _Release() {
  g_application.reset();
  g_folder.reset();
  g_any.reset();
}

}  // namespace AppFileTypes
