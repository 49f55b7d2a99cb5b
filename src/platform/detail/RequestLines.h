#pragma once
// The requests a second start of the program sends through the single-instance channel:
// lines of at most a given length. Kept apart from the socket so that any bytes a peer
// sends can be tried against it.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform::detail {

// The requests in `bytes` up to its last line feed, each without its line end and the
// blanks around it; `used` is set to the number of bytes they took (the rest is a line
// not yet ended). A line longer than `maxLine` bytes, line feed not counted, is dropped
// whole and stands as an empty request: its tail is never taken for a request of its own.
std::vector<std::string> TakeRequestLines(std::string_view bytes, size_t maxLine, size_t& used);

}  // namespace platform::detail
