#include "platform/Date.h"

#include <QDate>
#include <QLocale>
#include <QRegularExpression>
#include <QString>
#include <QTime>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <mutex>

namespace platform {

namespace {

constexpr int64_t kSecondsPerDay = 86400;
// From 1904-01-01 to 1970-01-01: 66 years with 17 leap days.
constexpr double kEpoch1904To1970 = 24107.0 * 86400.0;

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm); the
// month is 1 to 12.
constexpr int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

struct Civil {
  int64_t year, month, day;
};

Civil CivilFromDays(int64_t z) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int64_t d = doy - (153 * mp + 2) / 5 + 1;
  const int64_t m = mp < 10 ? mp + 3 : mp - 9;
  return {yoe + era * 400 + (m <= 2), m, d};
}

int64_t FloorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Local wall-clock seconds are kept within years 1 to 9999, which every conversion
// below handles; anything outside (or not a number) is pulled to the nearest end.
constexpr int64_t kMinWall = DaysFromCivil(1, 1, 1) * kSecondsPerDay;
constexpr int64_t kMaxWall = DaysFromCivil(10000, 1, 1) * kSecondsPerDay - 1;

// Offset east of UTC, in seconds, at the moment `t`.
int32_t OffsetAt(int64_t t) {
  time_t tt = static_cast<time_t>(t);
  struct tm parts {};
  if (!localtime_r(&tt, &parts)) return 0;
  return static_cast<int32_t>(parts.tm_gmtoff);
}

// The moment that the local clock shows as `wall` (seconds since 1970 on the wall
// clock). A skipped wall time is read with the offset in force before the gap, which
// lands that far after the gap; a doubled one takes the earlier moment.
int64_t MomentOfWallTime(int64_t wall) {
  const int32_t before = OffsetAt(wall - kSecondsPerDay);
  const int32_t after = OffsetAt(wall + kSecondsPerDay);
  const int64_t a = wall - before;
  const int64_t b = wall - after;
  const bool aFits = a + OffsetAt(a) == wall;
  const bool bFits = b + OffsetAt(b) == wall;
  if (aFits && bFits) return std::min(a, b);
  if (aFits) return a;
  if (bFits) return b;
  if (before != after) return a;  // in a gap
  // Two changes within a day of each other: settle on the offset at the first guess.
  const int64_t guess = wall - OffsetAt(wall);
  return wall - OffsetAt(guess);
}

std::mutex localeMutex;
std::string localeName;  // "" for the user's locale

QLocale DateLocale() {
  std::lock_guard lock(localeMutex);
  return localeName.empty() ? QLocale::system() : QLocale(QString::fromStdString(localeName));
}

QDate ToQDate(const Date& d) { return QDate(d.Year(), d.Month(), d.Day()); }
QTime ToQTime(const Date& d) { return QTime(d.Hour(), d.Minute(), d.Second()); }

std::string ToStd(const QString& s) { return s.toStdString(); }

// The locale's short date format with a two-digit year widened to four digits.
QString ShortDateFormat() {
  QString format = DateLocale().dateFormat(QLocale::ShortFormat);
  for (qsizetype i = 0; i < format.size();) {
    qsizetype run = 0;
    while (i + run < format.size() && format[i + run] == QLatin1Char('y')) ++run;
    if (run == 2) format.insert(i, QStringLiteral("yy"));
    i += run == 0 ? 1 : run + (run == 2 ? 2 : 0);
  }
  return format;
}

int32_t DaysInMonth(int64_t year, int64_t month) {
  return static_cast<int32_t>(DaysFromCivil(month == 12 ? year + 1 : year, month == 12 ? 1 : month + 1, 1) -
                              DaysFromCivil(year, month, 1));
}

// Day, month and year as three numbers in any separators, in the order the locale's
// short format puts them (a first number of four digits means year-month-day).
bool ParseNumericDate(const QString& text, Civil& out) {
  const QRegularExpression shape(
      QStringLiteral("^(\\d{1,4})[^\\w]+(\\d{1,4})[^\\w]+(\\d{1,4})[^\\w]*$"),
      QRegularExpression::UseUnicodePropertiesOption);
  const QRegularExpressionMatch m = shape.match(text);
  if (!m.hasMatch()) return false;
  const QString groups[3] = {m.captured(1), m.captured(2), m.captured(3)};

  int yearAt = 2, monthAt = 0, dayAt = 1;  // month/day/year unless the locale says otherwise
  if (groups[0].size() == 4) {
    yearAt = 0, monthAt = 1, dayAt = 2;
  } else {
    const QString format = DateLocale().dateFormat(QLocale::ShortFormat);
    const qsizetype y = format.indexOf(QLatin1Char('y'));
    const qsizetype mo = format.indexOf(QLatin1Char('M'));
    const qsizetype d = format.indexOf(QLatin1Char('d'));
    if (y >= 0 && mo >= 0 && d >= 0) {
      auto rank = [&](qsizetype p) { return int((p > y) + (p > mo) + (p > d)); };
      yearAt = rank(y), monthAt = rank(mo), dayAt = rank(d);
    }
  }
  int64_t year = groups[yearAt].toInt();
  const int64_t month = groups[monthAt].toInt();
  const int64_t day = groups[dayAt].toInt();
  if (groups[yearAt].size() <= 2) year += year < 69 ? 2000 : 1900;
  if (year < 1 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
    return false;
  out = {year, month, day};
  return true;
}

}  // namespace

Date::Date() {
  struct timespec now {};
  clock_gettime(CLOCK_REALTIME, &now);
  SetMoment(static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9);
}

Date::Date(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute,
           int32_t second) {
  SetLocal(year, month, day, hour, minute, second, 0.0);
}

Date Date::FromUnixSeconds(double seconds) { return Date(AtMoment{}, seconds); }

double Date::TotalSeconds() const { return unix_ + gmtOffsetSeconds_ + kEpoch1904To1970; }

void Date::SetTotalSeconds(double totalSeconds) {
  double wall = std::isnan(totalSeconds) ? -kEpoch1904To1970 : totalSeconds - kEpoch1904To1970;
  wall = std::clamp(wall, static_cast<double>(kMinWall), static_cast<double>(kMaxWall));
  const double whole = std::floor(wall);
  const auto w = static_cast<int64_t>(whole);
  const int64_t days = FloorDiv(w, kSecondsPerDay);
  const Civil c = CivilFromDays(days);
  SetLocal(c.year, c.month, c.day, 0, 0, w - days * kSecondsPerDay, wall - whole);
}

void Date::SetYear(int32_t year) {
  SetLocal(year, month_, day_, hour_, minute_, second_, unix_ - std::floor(unix_));
}
void Date::SetMonth(int32_t month) {
  SetLocal(year_, month, day_, hour_, minute_, second_, unix_ - std::floor(unix_));
}
void Date::SetDay(int32_t day) {
  SetLocal(year_, month_, day, hour_, minute_, second_, unix_ - std::floor(unix_));
}
void Date::SetHour(int32_t hour) {
  SetLocal(year_, month_, day_, hour, minute_, second_, unix_ - std::floor(unix_));
}
void Date::SetMinute(int32_t minute) {
  SetLocal(year_, month_, day_, hour_, minute, second_, unix_ - std::floor(unix_));
}
void Date::SetSecond(int32_t second) {
  SetLocal(year_, month_, day_, hour_, minute_, second, unix_ - std::floor(unix_));
}

void Date::SetLocal(int64_t year, int64_t month, int64_t day, int64_t hour, int64_t minute,
                    int64_t second, double fraction) {
  // Months roll into years first, then everything else is a count of seconds from the
  // first of the resulting month; all of it fits easily in 64 bits for 32-bit inputs.
  year += FloorDiv(month - 1, 12);
  month -= FloorDiv(month - 1, 12) * 12;
  year = std::clamp<int64_t>(year, -1000000, 1000000);
  const int64_t days = DaysFromCivil(year, month, 1) + day - 1;
  int64_t wall = days * kSecondsPerDay + hour * 3600 + minute * 60 + second;
  if (wall < kMinWall || wall > kMaxWall) {
    wall = std::clamp(wall, kMinWall, kMaxWall);
    fraction = 0;
  }
  SetMoment(static_cast<double>(MomentOfWallTime(wall)) + fraction);
}

void Date::SetMoment(double unixSeconds) {
  // The same bounds as wall-clock times, give or take a day of time-zone offset.
  const double lo = static_cast<double>(kMinWall + kSecondsPerDay);
  const double hi = static_cast<double>(kMaxWall - kSecondsPerDay);
  if (std::isnan(unixSeconds)) unixSeconds = 0;
  unix_ = std::clamp(unixSeconds, lo, hi);

  time_t t = static_cast<time_t>(std::floor(unix_));
  struct tm parts {};
  if (!localtime_r(&t, &parts)) {
    gmtime_r(&t, &parts);
    parts.tm_gmtoff = 0;
  }
  year_ = parts.tm_year + 1900;
  month_ = parts.tm_mon + 1;
  day_ = parts.tm_mday;
  hour_ = parts.tm_hour;
  minute_ = parts.tm_min;
  second_ = parts.tm_sec;
  dayOfWeek_ = parts.tm_wday + 1;
  dayOfYear_ = parts.tm_yday + 1;
  gmtOffsetSeconds_ = static_cast<int32_t>(parts.tm_gmtoff);
}

int32_t Date::WeekOfYear() const { return ToQDate(*this).weekNumber(); }

std::string Date::ShortDate() const {
  return ToStd(DateLocale().toString(ToQDate(*this), ShortDateFormat()));
}

std::string Date::LongDate() const {
  return ToStd(DateLocale().toString(ToQDate(*this), QLocale::LongFormat));
}

std::string Date::ShortTime() const {
  return ToStd(DateLocale().toString(ToQTime(*this), QLocale::ShortFormat));
}

std::string Date::LongTime() const {
  // The long format may name the time zone ("t"); the framework's long time does not.
  QString format = DateLocale().timeFormat(QLocale::LongFormat);
  const QRegularExpression zone(QStringLiteral("(^|\\s)\\(?t+\\)?(?=\\s|$)"));
  format.remove(zone);
  return ToStd(DateLocale().toString(ToQTime(*this), format.trimmed()));
}

std::string Date::SQLDate() const {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", year_, month_, day_);
  return buffer;
}

std::string Date::SQLDateTime() const {
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", year_, month_, day_,
                hour_, minute_, second_);
  return buffer;
}

bool ParseDate(const std::string& text, Date& date) {
  const QString t = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).trimmed();
  if (t.isEmpty()) return false;
  const QLocale locale = DateLocale();

  Civil c{};
  bool ok = ParseNumericDate(t, c);
  if (!ok) {
    // Forms with month names, as the locale writes them.
    for (const QString& format : {ShortDateFormat(), locale.dateFormat(QLocale::ShortFormat),
                                  locale.dateFormat(QLocale::LongFormat)}) {
      const QDate q = locale.toDate(t, format);
      if (q.isValid() && q.year() >= 1) {
        c = {q.year(), q.month(), q.day()};
        ok = true;
        break;
      }
    }
  }
  if (!ok) return false;
  date = Date(static_cast<int32_t>(c.year), static_cast<int32_t>(c.month),
              static_cast<int32_t>(c.day));
  return true;
}

void SetDateLocale(const std::string& name) {
  std::lock_guard lock(localeMutex);
  localeName = name;
}

std::string DayName(int32_t day, bool abbreviated) {
  if (day < 1 || day > 7) return {};
  const int qtDay = day == 1 ? 7 : day - 1;  // Qt counts from Monday
  return ToStd(DateLocale().dayName(qtDay, abbreviated ? QLocale::ShortFormat
                                                            : QLocale::LongFormat));
}

std::string MonthName(int32_t month, bool abbreviated) {
  if (month < 1 || month > 12) return {};
  return ToStd(DateLocale().monthName(month, abbreviated ? QLocale::ShortFormat
                                                              : QLocale::LongFormat));
}

}  // namespace platform
