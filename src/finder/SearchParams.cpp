/*
 * Parses date text into a local first; on failure the caller's date is emptied.
 */
#include "finder/SearchParams.h"

bool ReadCriterionDate(const std::string& text, std::optional<platform::Date>& date) {
  platform::Date parsed;
  if (!platform::ParseDate(text, parsed)) {
    date.reset();
    return false;
  }
  date = parsed;
  return true;
}
