// The dates a user types into the Find Files window's date fields, under several
// locales. Checks more than "no crash": a date read is the start of a day, the field
// reader agrees with the date reader, and the day reads back the same from its ISO form,
// its short form and its long form in the same locale; any day of years 1 to 9999
// written in short form reads back as that day.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "FuzzCheck.h"
#include "finder/SearchParams.h"
#include "platform/Date.h"

namespace {

const char* const kLocales[] = {"en_US", "en_GB", "de_DE", "fr_FR", "ja_JP", "ar_EG", "fa_IR", "hi_IN"};

void CheckReadsBack(const platform::Date& day, const std::string& text, const char* form) {
  platform::Date again;
  FUZZ_CHECK(platform::ParseDate(text, again), std::string(form) + " form does not read: " + fuzzcheck::Shown(text));
  FUZZ_CHECK(again == day, std::string(form) + " form reads as another day: " + fuzzcheck::Shown(text) + " as " +
                               again.SQLDate() + ", not " + day.SQLDate());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The day's start must be a moment that exists: a zone without daylight saving.
  ::setenv("TZ", "UTC", 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  const char* locale = kLocales[in.ConsumeIntegralInRange<size_t>(0, std::size(kLocales) - 1)];
  platform::SetDateLocale(locale);
  const int32_t year = in.ConsumeIntegralInRange(1, 9999);
  const int32_t month = in.ConsumeIntegralInRange(1, 12);
  const int32_t dayOfMonth = in.ConsumeIntegralInRange(1, 28);
  const std::string text = in.ConsumeRemainingBytesAsString();

  const platform::Date made(year, month, dayOfMonth);
  CheckReadsBack(made, made.ShortDate(), "short");

  platform::Date parsed;
  std::optional<platform::Date> field = platform::Date();
  const bool ok = platform::ParseDate(text, parsed);
  FUZZ_CHECK(ReadCriterionDate(text, field) == ok, "the two readers disagree on " + fuzzcheck::Shown(text));
  FUZZ_CHECK(field.has_value() == ok && (!ok || *field == parsed), "the field's date of " + fuzzcheck::Shown(text));
  if (!ok) return 0;
  FUZZ_CHECK(parsed.Hour() == 0 && parsed.Minute() == 0 && parsed.Second() == 0,
             "not the start of a day: " + parsed.SQLDateTime() + " from " + fuzzcheck::Shown(text));
  CheckReadsBack(parsed, parsed.SQLDate(), "ISO");
  CheckReadsBack(parsed, parsed.ShortDate(), "short");
  CheckReadsBack(parsed, parsed.LongDate(), "long");
  return 0;
}
