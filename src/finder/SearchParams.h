#pragma once
// The criteria of one search of the Find Files window: a plain record, filled by the
// window and handed to the search by value, so that the window may change its controls
// (and start a newer search) while the walk goes on.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/Date.h"
#include "platform/FolderItem.h"

class FindFilesWin;

struct SearchParams {
  // Not read by the search, which is given its window when it is made.
  FindFilesWin* ResultsWin = nullptr;
  // The start folder: its contents are searched; the folder itself is never a hit.
  platform::FolderItem Volume;
  // The dates of the two date tests; a test that is on needs its date.
  std::optional<platform::Date> ModDate;
  std::optional<platform::Date> CreateDate;
  // The name test's text; empty when the name test is off.
  std::string fileName;
  // Name test: -1 off, 0 "Is", 1 "Contains", 2 "Begins with", 3 "Ends with".
  int32_t fNameMatch = -1;
  // Date tests: -1 off, 0 "Equals", 1 "Is before", 2 "Is after".
  int32_t MDateMatch = -1;
  int32_t CDateMatch = -1;
  // Plain folders (not packages) are neither tested nor entered.
  bool ExcludeFolders = false;
  // Packages are entered and their contents searched.
  bool IncludeBundleContents = false;
};

// The message shown, and the search refused, when a date test is on and its field holds
// no date that can be read.
inline constexpr const char* kUnreadableDateMessage =
    "The date you entered could not be read. Please enter a date such as 2026-01-31 or in your "
    "region's short date form.";

// Reads a date field's text for a date test into `date`; false (and `date` emptied) when
// the text is no date.
bool ReadCriterionDate(const std::string& text, std::optional<platform::Date>& date);
