#pragma once
// Turns a list box's column-width text ("25,*,20,90", "30%,*", "2*,*", "0" for a hidden
// column) into pixel widths for a given inner width. Fixed and percentage widths are
// taken first; the columns with star weights share what is left, in proportion to their
// weights, so that together they fill the list exactly. Columns the text does not
// mention, and blank entries, count as "*".
#include <string>
#include <vector>

namespace platform {

std::vector<int> ListBoxColumnWidths(const std::string& widths, int columnCount, int totalWidth);

}  // namespace platform
