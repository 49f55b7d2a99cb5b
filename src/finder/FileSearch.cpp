/*
 * Walks the tree under the start folder and hands over the entries whose name and dates meet the
 * criteria. The constructor folds the search text once, so that the walk folds no more than the
 * entry names. Run first turns down criteria it cannot use, then tests each entry's name before
 * its dates, because the walk is asked to read dates just for names that pass. After construction
 * the object is only read; the stop flag, the poll function and the receiver of the hits belong to
 * the caller.
 */
#include "finder/FileSearch.h"

#include <utility>

#include "platform/Text.h"

namespace {

// An empty text counts as ASCII, so an empty search text is compared the ASCII way.
bool IsAscii(std::string_view s) {
  for (unsigned char c : s)
    if (c >= 0x80) return false;
  return true;
}

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// `needle` is already in lower case; `hay` is ASCII.
bool EqualFoldAt(std::string_view hay, size_t at, std::string_view needle) {
  // There is no bounds check here: the caller makes sure that at + needle.size() stays within hay.
  for (size_t i = 0; i < needle.size(); ++i)
    if (LowerAscii(hay[at + i]) != needle[i]) return false;
  return true;
}

size_t FindFold(std::string_view hay, std::string_view needle) {
  if (needle.size() > hay.size()) return std::string_view::npos;
  // With 5 bytes of hay and 3 of needle, at takes 0, 1 and 2. An empty needle is found at 0.
  for (size_t at = 0; at + needle.size() <= hay.size(); ++at)
    if (EqualFoldAt(hay, at, needle)) return at;
  return std::string_view::npos;
}

bool SameDay(double unixSeconds, const platform::Date& day) {
  // Calendar fields are compared, so the time of day plays no part.
  const platform::Date d = platform::Date::FromUnixSeconds(unixSeconds);
  return d.Year() == day.Year() && d.Month() == day.Month() && d.Day() == day.Day();
}

// One date test: 0 same day, 1 strictly before the moment, 2 strictly after it.
bool DateTest(int32_t code, bool has, double seconds, const std::optional<platform::Date>& criterion) {
  if (!has || !criterion) return false;
  switch (code) {
    case 0: return SameDay(seconds, *criterion);
    // Both comparisons are strict: a time equal to the criterion is neither before nor after it.
    case 1: return seconds < criterion->UnixSeconds();
    case 2: return criterion->UnixSeconds() < seconds;
    default: return false;
  }
}

}  // namespace

FileSearch::FileSearch(SearchParams params) : params_(std::move(params)) {
  // The text is folded as the names are: one whose letters fold to plain ASCII (the
  // Kelvin sign to k) is compared as ASCII, so that it finds plain names too.
  lowerName_ = IsAscii(params_.fileName) ? params_.fileName : platform::Lowercase(params_.fileName);
  asciiName_ = IsAscii(lowerName_);
  if (asciiName_)
    for (char& c : lowerName_) c = LowerAscii(c);
}

// An empty name fails before anything else is looked at; after that, a missing search text or a
// negative code lets the name through.
bool FileSearch::NameMatch(std::string_view name) const {
  if (name.empty()) return false;
  if (params_.fileName.empty()) return true;
  if (params_.fNameMatch < 0) return true;
  std::string folded;
  std::string_view n = name;
  if (!IsAscii(name)) {
    // folded stays empty for an ASCII name, and the comparisons below use that to choose between
    // folding on the fly and comparing bytes.
    folded = platform::Lowercase(name);
    n = folded;
  } else if (!asciiName_) {
    return false;  // a text with other letters never matches a plain ASCII name
  }
  const std::string_view want = lowerName_;
  auto eq = [&](size_t at) {
    if (at + want.size() > n.size()) return false;
    return folded.empty() ? EqualFoldAt(n, at, want) : n.compare(at, want.size(), want) == 0;
  };
  // For the text "port" and the name "Report.txt", code 1 matches and codes 0, 2 and 3 do not; for
  // the name "Report", codes 1 and 3 match.
  switch (params_.fNameMatch) {
    case 0: return n.size() == want.size() && eq(0);
    case 1: return folded.empty() ? FindFold(n, want) != std::string_view::npos : n.find(want) != std::string_view::npos;
    case 2: return eq(0);
    // The sizes are compared first because the unsigned subtraction would wrap for a name shorter
    // than the text.
    case 3: return n.size() >= want.size() && eq(n.size() - want.size());
    default: return false;
  }
}

bool FileSearch::NamePasses(std::string_view name) const {
  if (!params_.fileName.empty()) {
    // The text must occur in the name whatever the comparison; this also holds when the
    // name test is off but a text was given.
    if (IsAscii(name)) {
      if (!asciiName_ || FindFold(name, lowerName_) == std::string_view::npos) return false;
    } else if (platform::Lowercase(name).find(lowerName_) == std::string::npos) {
      return false;
    }
  }
  return NameMatch(name);
}

bool FileSearch::DateMatch(const platform::WalkFacts& facts) const {
  if (params_.CDateMatch >= 0 && params_.CDateMatch <= 2 &&
      !DateTest(params_.CDateMatch, facts.HasBirthTime, facts.BirthTime, params_.CreateDate))
    return false;
  if (params_.MDateMatch < 0) return true;
  return DateTest(params_.MDateMatch, facts.HasModTime, facts.ModTime, params_.ModDate);
}

// The conditions mirror those in DateMatch, so that each time a date test looks at has been asked
// for. Change both together.
uint32_t FileSearch::FactsNeeded() const {
  uint32_t facts = 0;
  if (params_.MDateMatch >= 0) facts |= platform::kWalkModTime;
  if (params_.CDateMatch >= 0 && params_.CDateMatch <= 2) facts |= platform::kWalkBirthTime;
  return facts;
}

FileSearch::Outcome FileSearch::Run(const std::atomic<bool>& stop, const std::function<void(SearchHit&&)>& hit,
                                    const std::function<bool()>& poll) const {
  if (params_.Volume.IsNil()) return Outcome::NoStartFolder;
  // Without its date a test would fail for every entry, so this is reported instead of giving an
  // empty result.
  if ((params_.MDateMatch >= 0 && !params_.ModDate) ||
      (params_.CDateMatch >= 0 && params_.CDateMatch <= 2 && !params_.CreateDate))
    return Outcome::UnreadableDate;

  platform::WalkOptions options;
  options.Facts = FactsNeeded();
  // Only the entries whose name passes need their dates read.
  options.NeedsFacts = [this](std::string_view name, platform::WalkKind) { return NamePasses(name); };
  options.Stop = &stop;
  uint32_t seen = 0;
  const platform::WalkResult result =
      platform::WalkTree(params_.Volume.Path(), options, [&](const platform::WalkItem& e) {
        // The counter moves only when there is a poll function, which is then called at entries
        // 256, 512 and so on.
        if (poll && (++seen & 255) == 0 && poll()) return platform::WalkStep::Stop;
        const bool folder = e.Kind == platform::WalkKind::Folder;
        const bool plainFolder = folder && !e.Package;
        // Such a folder is neither a hit nor entered. A package is not a plain folder and can
        // still be a hit.
        if (plainFolder && params_.ExcludeFolders) return platform::WalkStep::Next;
        if (NamePasses(e.Name) && DateMatch(e.Facts)) {
          SearchHit h;
          h.Item = platform::FolderItem(e.FullPath());
          h.DisplayName = h.Item.DisplayName();
          hit(std::move(h));
        }
        if (folder && (!e.Package || params_.IncludeBundleContents)) return platform::WalkStep::Enter;
        return platform::WalkStep::Next;
      });
  switch (result) {
    case platform::WalkResult::StartUnreadable: return Outcome::StartUnreadable;
    case platform::WalkResult::Stopped: return Outcome::Stopped;
    case platform::WalkResult::Completed: break;
  }
  // The flag may be set after the last entry was visited, and a walk that completed then still
  // counts as stopped.
  return stop.load() ? Outcome::Stopped : Outcome::Finished;
}
