#pragma once
// Central error handling: where a reported ErrorException ends up.
class ErrorException;

namespace Globals {

// Shows the error to the user and records it.
void HandleError(ErrorException& err);

}  // namespace Globals
