#pragma once
// A timing trace for benchmarks that drive the real program from outside: when
// TALLOWFEN_BENCH_TRACE names a file, Trace appends "<what> <monotonic nanoseconds>" to
// it as one line. Without the variable nothing is written and each call costs a test of
// a flag.
#include <string_view>

namespace platform {

bool TraceOn();
void Trace(std::string_view what);

}  // namespace platform
