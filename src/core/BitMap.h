#pragma once
// Setting bits in a flag word, such as the Finder flags of an alias file.
#include <cstdint>

namespace BitMap {

// `value` becomes value OR mask, on all 32 bits; bits already set stay set.
inline void BitSet(int32_t& value, int32_t mask) { value |= mask; }

}  // namespace BitMap
