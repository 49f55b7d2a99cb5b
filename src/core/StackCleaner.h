#pragma once
// Readable call stacks for bug reports. A stack entry in the framework's encoded form,
// "name%result codes%parameter codes" such as "Globals.LogError%o<FolderItem>%ss", becomes
// a routine header such as "Function Globals.LogError( string, string ) as FolderItem".
// Frames captured natively (demangled C++ names) are kept as they stand. Either way the
// routines that start and run the program are left out.
#include <string>

#include "platform/Array.h"
#include "platform/Exceptions.h"

namespace StackCleaner {

// The readable lines of e's stack, innermost first.
platform::Array<std::string> CleanStack(const platform::RuntimeException& e);
// The header of one encoded entry, or "" for an entry that is to be left out.
std::string CleanMangledFunction(const std::string& entry);
// One text per type code that produces text: "s" string, "i4" int32, "o<X>" X, "A1s"
// string(), "&i4" byref int32, ...; codes for variants, pointers and the like give none.
platform::Array<std::string> ParseParams(const std::string& codes);
// The kind name of e, or of the exception an ErrorException wraps; "" when it has none.
std::string ErrorType(const platform::RuntimeException& e);

}  // namespace StackCleaner
