#include "core/Globals_Errors.h"

#include <iostream>

#include "core/ErrorException.h"

namespace Globals {

void HandleError(ErrorException& err) {
  std::cerr << "Tallowfen error: " << err.ErrorType() << "\n" << err.Where << std::endl;
}

}  // namespace Globals
