#pragma once
// The program's three file types, made once at start-up and kept for the run.
#include "platform/FileType.h"
#include "platform/Ref.h"

namespace AppFileTypes {

const platform::FileType& Application();
const platform::FileType& Folder();
const platform::FileType& Any();

void _Initialize();
void _Release();

}  // namespace AppFileTypes
