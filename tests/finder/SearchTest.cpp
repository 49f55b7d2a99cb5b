// The search: the name and date criteria on the fixture tree, which folders are entered,
// and the search thread's hand-over to its window: batches, one final call, Stop, and a
// newer search disowning an older one.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QTimer>

#include <algorithm>
#include <string>
#include <vector>

#include "finder/FileSearch.h"
#include "finder/FinderFixture.h"
#include "finder/SearchTask.h"
#include "platform/Date.h"
#include "platform/Exceptions.h"
#include "platform/Ref.h"
#include "platform/Window.h"
#include "support/TestEnvironment.h"

using finderfixture::MakeTree;
using platform::Date;

namespace {

// statx can succeed on a file system that stores no birth time, so success alone proves nothing;
// the STATX_BTIME bit in the returned mask tells whether the field was really filled in.
bool HasBirthTimes(const std::string& path) {
  struct statx sx {};
  return ::statx(AT_FDCWD, path.c_str(), 0, STATX_BTIME, &sx) == 0 && (sx.stx_mask & STATX_BTIME);
}

// The hits below the start folder, without what lies in the mode-000 folder, which a
// search running as root reads (the child-process test covers the unreadable case).
std::vector<std::string> ReadableHits(const std::string& root, const std::vector<std::string>& paths) {
  std::vector<std::string> out = finderfixture::Relative(root, paths);
  // Erasing with remove keeps the remaining hits in the order they were reported, which the
  // callers compare too.
  out.erase(std::remove(out.begin(), out.end(), "Locked/secret.txt"), out.end());
  return out;
}

// Runs the search on the calling thread with a stop flag that stays false, so the whole tree is
// walked before this returns. Hits come back relative to the start folder, in the order found;
// `outcome` may be null when a test does not care how the search ended.
std::vector<std::string> Find(const SearchParams& p, FileSearch::Outcome* outcome = nullptr) {
  std::atomic<bool> stop{false};
  std::vector<std::string> paths;
  FileSearch search(p);
  auto o = search.Run(stop, [&](SearchHit&& h) { paths.push_back(h.Item.Path()); });
  if (outcome) *outcome = o;
  return ReadableHits(p.Volume.Path(), paths);
}

// The codes as the cases below show them: 0 is the whole name, 1 a part of it, 2 its beginning, 3
// its end. All other criteria keep their defaults, so a test adds just the one it is about.
SearchParams Named(const std::string& root, int code, const std::string& text) {
  SearchParams p;
  p.Volume = platform::FolderItem(root);
  p.fNameMatch = code;
  p.fileName = text;
  return p;
}

using Hits = std::vector<std::string>;

}  // namespace

// The expected lists also fix the order: names sort by bytes, so capitals come before small
// letters, and what a folder holds comes before the folder's next sibling. "readme" with code 0
// finds README and ReadMe but not readme.txt, because the extension belongs to the name compared.
TEST(FileSearch, NameTestsUseTheFileSystemNameIgnoringCase) {
  const std::string root = MakeTree("names");
  struct Case {
    int code;
    const char* text;
    Hits hits;
  } cases[] = {
      {0, "readme", {"README", "ReadMe"}},
      {2, "re", {"Alpha/readme.txt", "README", "ReadMe", "Report.txt", "readme.txt"}},
      {3, ".TXT",
       {"Alpha/Inner/deep.TXT", "Alpha/readme.txt", "Report.txt", "new\nline.txt", "notes.txt", "readme.txt"}},
      {1, "LINE", {"new\nline.txt"}},
      {1, "app", {"Tool.app"}},  // a package is a hit; nothing inside it is searched
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Find(Named(root, c.code, c.text)), c.hits) << c.code << " " << c.text;
  }
  // A name test with no text lets every entry through; a link is never entered.
  Hits all = Find(Named(root, 0, ""));
  // `up` points back to the tree's top. Following it would list the tree again below itself, which
  // would show as "up/Alpha".
  EXPECT_EQ(std::count(all.begin(), all.end(), "up"), 1);
  EXPECT_EQ(std::find(all.begin(), all.end(), "up/Alpha"), all.end());
  EXPECT_NE(std::find(all.begin(), all.end(), "Alpha/Inner/deep.TXT"), all.end());
  EXPECT_EQ(std::find(all.begin(), all.end(), ""), all.end()) << "the start folder is never a hit";
}

// A text and a name are folded alike: a letter that folds to ASCII (the Kelvin sign to
// k) finds plain names as well as others, and the same hits as its folded form.
TEST(FileSearch, ATextFoldingToAsciiFindsWhatItsFoldedFormFinds) {
  const std::string root = testsupport::MakeTempDir("fold");
  // "milo" is the counter-example: it has no k in any form, so a test that let everything through
  // would fail.
  for (const char* name : {"kilo", "KILO", "\xC3\x98kilo", "\xE2\x84\xAAilo", "milo"})
    ::close(::open((root + "/" + name).c_str(), O_CREAT | O_WRONLY, 0644));
  // Listed in byte order, because the hits are sorted before the comparison: K, then k, then the
  // two names that start with a non-ASCII byte.
  const Hits all = {"KILO", "kilo", "\xC3\x98kilo", "\xE2\x84\xAAilo"};
  for (const char* text : {"k", "\xE2\x84\xAA"}) {
    Hits hits = Find(Named(root, 1, text));
    std::sort(hits.begin(), hits.end());
    EXPECT_EQ(hits, all) << text;
  }
  // Two letters at the start of the name: the name with another letter before its k drops out,
  // which shows that folding does not turn "begins with" into "contains".
  Hits starts = Find(Named(root, 2, "\xE2\x84\xAAi"));
  std::sort(starts.begin(), starts.end());
  EXPECT_EQ(starts, (Hits{"KILO", "kilo", "\xE2\x84\xAAilo"}));
}

// Being a hit and being entered are separate matters. Alpha has no "e" in its name and is no hit,
// yet its contents are searched.
TEST(FileSearch, FoldersComeBeforeTheirContentsAndTheTwoSwitchesDecideWhatIsEntered) {
  const std::string root = MakeTree("switches");
  SearchParams p = Named(root, 1, "e");
  EXPECT_EQ(Find(p), (Hits{"Alpha/Inner", "Alpha/Inner/deep.TXT", "Alpha/readme.txt", "Locked", "README", "ReadMe",
                           "Report.txt", "new\nline.txt", "notes.txt", "readme.txt"}));
  // This switch drops folders as hits and also keeps the search out of them: Locked and
  // Alpha/Inner disappear, and so do the files below Alpha.
  p.ExcludeFolders = true;
  EXPECT_EQ(Find(p), (Hits{"README", "ReadMe", "Report.txt", "new\nline.txt", "notes.txt", "readme.txt"}));
  // Info.plist lies two levels down in Tool.app, so this text finds nothing until packages are
  // opened by the switch below.
  p = Named(root, 1, "Info");
  EXPECT_EQ(Find(p), Hits{});
  p.IncludeBundleContents = true;
  EXPECT_EQ(Find(p), Hits{"Tool.app/Contents/Info.plist"});
  p.ExcludeFolders = true;  // inside the package, plain folders are skipped again
  EXPECT_EQ(Find(p), Hits{});
}

TEST(FileSearch, AFolderItCannotReadIsSkippedAndTheSearchGoesOn) {
  const std::string root = MakeTree("unreadable");
  finderfixture::OpenUpToTestRoot(root);
  // The search runs in a child that gives up root, since root would read the mode-000 folder. A
  // failed expectation in a forked child would not reach this process, so the child reports
  // through its pipe and exit code: 1 for an incomplete write, 2 for a search that did not finish.
  const auto child = finderfixture::RunInChild(
      [&](int fd) {
        std::string out;
        std::atomic<bool> stop{false};
        FileSearch search(Named(root, 1, "e"));
        // Each path is cut after the root and its slash and ended with a NUL. A newline could not
        // separate them, because one fixture name contains one.
        const auto outcome = search.Run(stop, [&](SearchHit&& h) { out += h.Item.Path().substr(root.size() + 1) + '\0'; });
        if (::write(fd, out.data(), out.size()) != static_cast<ssize_t>(out.size())) return 1;
        return outcome == FileSearch::Outcome::Finished ? 0 : 2;
      },
      true);
  ASSERT_EQ(child.exitCode, 0);
  Hits hits;
  // Takes one name per NUL: for "a", NUL, "b", NUL the pairs of from and to are 0 and 1, then 2
  // and 3; from 4 on no NUL is found and the loop ends.
  for (size_t from = 0, to; (to = child.output.find('\0', from)) != std::string::npos; from = to + 1)
    hits.push_back(child.output.substr(from, to - from));
  // These hits do not pass through ReadableHits, so secret.txt, which also has an "e", would fail
  // the comparison if the folder had been read. Locked itself is still a hit by its name.
  EXPECT_EQ(hits, (Hits{"Alpha/Inner", "Alpha/Inner/deep.TXT", "Alpha/readme.txt", "Locked", "README", "ReadMe",
                        "Report.txt", "new\nline.txt", "notes.txt", "readme.txt"}));
}

// Code 0 asks for the same day, 1 for before and 2 for after the given moment. A date without a
// time stands for the start of its day, so Report.txt, modified at 12:00, is after 1 June 2021 but
// not before it.
TEST(FileSearch, EachModificationDateTest) {
  const std::string root = MakeTree("mdates");
  struct Case {
    int code;
    Date date;
    Hits hits;
  } cases[] = {
      {0, Date(2020, 3, 15), {"notes.txt"}},                  // 23:59 that day counts as the day
      {1, Date(2021, 6, 1), {"notes.txt"}},                   // before the start of that day
      {1, Date(2021, 6, 1, 12, 0, 1), {"Report.txt", "notes.txt"}},
      {2, Date(2021, 6, 1, 12, 0, 0), {}},                    // the same moment is not after
      {2, Date(2021, 6, 1), {"Report.txt"}},                  // later that day
  };
  for (const Case& c : cases) {
    SearchParams p = Named(root, 3, ".txt");
    p.ExcludeFolders = true;
    p.MDateMatch = c.code;
    p.ModDate = c.date;
    Hits got = Find(p);
    // The other text files were modified when the tree was made, so they would be hits for every
    // "after" case. Only the two files with fixed times are compared.
    got.erase(std::remove_if(got.begin(), got.end(),
                             [](const std::string& h) { return h != "notes.txt" && h != "Report.txt"; }),
              got.end());
    EXPECT_EQ(got, c.hits) << c.code << " " << c.date.SQLDateTime();
  }
}

TEST(FileSearch, EachCreationDateTestAndBothTestsTogether) {
  const std::string root = MakeTree("cdates");
  if (!HasBirthTimes(root + "/README")) GTEST_SKIP() << "this file system keeps no birth times";
  Date today;
  // On the last day of a month the day number here runs past the month's end, and on the first day
  // the one below is 0. Both lines rely on Date carrying that into the neighbouring month.
  Date tomorrow(today.Year(), today.Month(), today.Day() + 1);
  Date yesterday(today.Year(), today.Month(), today.Day() - 1);
  // The name test is fixed to README, which two fixture files match ignoring case. A date test
  // that holds therefore gives both names, and one that fails gives none.
  auto find = [&](int code, Date d) {
    SearchParams p = Named(root, 0, "README");
    p.CDateMatch = code;
    p.CreateDate = d;
    return Find(p);
  };
  const Hits both = {"README", "ReadMe"};
  EXPECT_EQ(find(0, today), both);
  EXPECT_EQ(find(0, yesterday), Hits{});
  EXPECT_EQ(find(1, tomorrow), both);
  EXPECT_EQ(find(1, yesterday), Hits{});
  EXPECT_EQ(find(2, yesterday), both);
  EXPECT_EQ(find(2, tomorrow), Hits{});
  // Created today but modified in 2020: not a hit for "modified after yesterday".
  SearchParams p = Named(root, 0, "notes.txt");
  p.CDateMatch = 0;
  p.CreateDate = today;
  EXPECT_EQ(Find(p), Hits{"notes.txt"});
  p.MDateMatch = 2;
  p.ModDate = yesterday;
  EXPECT_EQ(Find(p), Hits{});
}

TEST(FileSearch, RefusesADateTestWithoutADateAndReadsDateTextsInTwoLocales) {
  const std::string root = MakeTree("refuse");
  SearchParams p = Named(root, 1, "e");
  // Asks for a modification date test while ModDate stays empty. The search must refuse this
  // instead of ignoring the test, which would return every name with an "e".
  p.MDateMatch = 0;
  FileSearch::Outcome outcome;
  EXPECT_EQ(Find(p, &outcome), Hits{});
  EXPECT_EQ(outcome, FileSearch::Outcome::UnreadableDate);

  std::optional<Date> d;
  // February has no 31st; the text is refused and the optional stays empty.
  EXPECT_FALSE(ReadCriterionDate("31.02.", d));
  EXPECT_FALSE(d);
  // The text is made by ShortDate in the same locale that then reads it, so the test does not
  // depend on how either locale orders day and month. The 30 cannot be taken for a month, so a
  // swap would show.
  for (const char* locale : {"en_US", "de_DE"}) {
    platform::SetDateLocale(locale);
    const Date day(2008, 4, 30);
    const std::string text = day.ShortDate();
    EXPECT_NE(text.find("2008"), std::string::npos) << locale << ": " << text;
    ASSERT_TRUE(ReadCriterionDate(text, d)) << locale << ": " << text;
    EXPECT_EQ(d->Year(), 2008);
    EXPECT_EQ(d->Month(), 4);
    EXPECT_EQ(d->Day(), 30);
  }
  // The loop leaves the second locale set, so it is replaced here before other tests run.
  platform::SetDateLocale("");
}

// ---- The search thread ------------------------------------------------------------------

namespace {

// Stands in for the search window and records each call. Both kinds of final call go into one
// list, so a test can see that a search ended once and in which way.
class Owner : public SearchOwner {
 public:
  // Has to hold the generation of the search whose results are wanted; a task with another
  // generation counts as disowned.
  uint64_t active = 0;
  std::vector<std::string> hits;
  std::vector<size_t> batchSizes;
  std::vector<std::string> finals;  // "results" or "finished", in order
  std::vector<std::string> messages;
  std::function<void()> onFirstBatch;

  uint64_t ActiveSearch() const override { return active; }
  void AddItems(const std::vector<SearchHit>& batch) override {
    batchSizes.push_back(batch.size());
    for (const SearchHit& h : batch) hits.push_back(h.Item.Path());
    // The member is emptied before the callback runs, so later batches do not call it again, even
    // when the callback itself starts another search on this owner. The temporary keeps the
    // function alive during the call.
    if (onFirstBatch) std::exchange(onFirstBatch, nullptr)();
  }
  void ShowResults() override { finals.push_back("results"); }
  void SearchFinished() override { finals.push_back("finished"); }
  void ShowMessage(const std::string& text) override { messages.push_back(text); }
};

// The generation is stored before Run, so the first batch already finds its search active. The
// task gets a plain pointer to the owner, which must outlive it; the tests wait for the thread to
// end before the owner goes out of scope.
platform::Ref<SearchTask> Start(Owner& owner, const SearchParams& p) {
  auto task = platform::New<SearchTask>(&owner, p);
  owner.active = task->Generation();
  task->Run();
  return task;
}

// Tells only that the thread has ended. The calls to the owner are waited for separately by
// looking at its lists.
bool Ended(const platform::Ref<SearchTask>& t) { return t->State() == platform::Thread::NotRunning; }

// Many files, so that a search is still going after its first batch.
std::string BigTree(const std::string& hint, int folders, int files) {
  const std::string root = testsupport::MakeTempDir(hint);
  for (int d = 0; d < folders; ++d) {
    const std::string dir = root + "/dir" + std::to_string(d);
    ::mkdir(dir.c_str(), 0755);
    for (int f = 0; f < files; ++f) finderfixture::WriteFile(dir + "/file" + std::to_string(f) + ".txt", "");
  }
  return root;
}

}  // namespace

TEST(SearchTask, HandsHitsOverInBatchesAndEndsWithOneFinalCall) {
  const std::string root = MakeTree("thread");
  Owner owner;
  auto task = Start(owner, Named(root, 3, ".txt"));
  ASSERT_TRUE(finderfixture::WaitFor([&] { return Ended(task); }));
  finderfixture::WaitFor([&] { return !owner.finals.empty(); });
  EXPECT_EQ(owner.finals, std::vector<std::string>{"results"});
  EXPECT_EQ(ReadableHits(root, owner.hits),
            (Hits{"Alpha/Inner/deep.TXT", "Alpha/readme.txt", "Report.txt", "new\nline.txt", "notes.txt", "readme.txt"}));
  EXPECT_TRUE(owner.messages.empty());

  Owner none;
  // A search that finds nothing ends with SearchFinished and a message, not with an empty result
  // list.
  auto empty = Start(none, Named(root, 0, "nothing like this"));
  ASSERT_TRUE(finderfixture::WaitFor([&] { return Ended(empty) && !none.messages.empty(); }));
  EXPECT_EQ(none.finals, std::vector<std::string>{"finished"});
  EXPECT_EQ(none.messages, std::vector<std::string>{SearchTask::kNoFilesMessage});

  // The refusals end the same way: their message, then the final call.
  for (auto [params, message] : {std::pair{SearchParams{}, SearchTask::kNoFolderMessage},
                                 std::pair{Named(root + "/missing", 1, "x"), SearchTask::kCannotStartMessage}}) {
    // A fresh owner for each refusal, so that the lists hold the calls of one run only.
    Owner o;
    auto t = Start(o, params);
    ASSERT_TRUE(finderfixture::WaitFor([&] { return Ended(t) && !o.finals.empty(); }));
    EXPECT_EQ(o.finals, std::vector<std::string>{"finished"});
    EXPECT_EQ(o.messages, std::vector<std::string>{message});
  }
  SearchParams dated = Named(root, 1, "x");
  dated.CDateMatch = 1;
  Owner o;
  auto t = Start(o, dated);
  ASSERT_TRUE(finderfixture::WaitFor([&] { return Ended(t) && !o.finals.empty(); }));
  EXPECT_EQ(o.messages, std::vector<std::string>{kUnreadableDateMessage});
  EXPECT_EQ(o.finals, std::vector<std::string>{"finished"});
}

TEST(SearchTask, StopEndsTheWalkWithTheHitsFoundSoFar) {
  const std::string root = BigTree("stop", 200, 30);
  Owner owner;
  platform::Ref<SearchTask> task;
  // The callback uses `task` by reference. The task is therefore created and assigned before Run
  // here; with Start, the variable would be set only after Run had returned.
  owner.onFirstBatch = [&] { task->Stop(); };
  task = platform::New<SearchTask>(&owner, Named(root, 3, ".txt"));
  owner.active = task->Generation();
  task->Run();
  ASSERT_TRUE(finderfixture::WaitFor([&] { return Ended(task) && !owner.finals.empty(); }));
  EXPECT_EQ(owner.finals, std::vector<std::string>{"results"});
  // The tree holds 200 times 30, or 6000, matching files. Fewer hits prove that Stop cut the walk
  // short, while the hits already handed over still count as results.
  EXPECT_LT(owner.hits.size(), 6000u);
  EXPECT_GE(owner.batchSizes.size(), 1u);
  EXPECT_LE(*std::max_element(owner.batchSizes.begin(), owner.batchSizes.end()), 500u);

  // Stopped before any hit: the end without results, and the search says it was cancelled.
  Owner none;
  auto quiet = platform::New<SearchTask>(&none, Named(root, 0, "absent"));
  none.active = quiet->Generation();
  // Stop comes before Run, and the request has to survive the start. The text matches nothing in
  // any case, so it is the cancelled message that tells this end from a search without hits.
  quiet->Stop();
  quiet->Run();
  ASSERT_TRUE(finderfixture::WaitFor([&] { return Ended(quiet) && !none.messages.empty(); }));
  EXPECT_EQ(none.finals, std::vector<std::string>{"finished"});
  EXPECT_EQ(none.messages, std::vector<std::string>{SearchTask::kCancelledMessage});
}

TEST(SearchTask, ANewerSearchDisownsTheOlderOne) {
  const std::string big = BigTree("older", 200, 30);
  const std::string small = MakeTree("newer");
  Owner owner;
  platform::Ref<SearchTask> older, newer;
  // Runs inside AddItems, after the older search's first batch was stored. Clearing the hits and
  // then changing the active generation means that anything of the older tree found later was
  // delivered after it was disowned.
  owner.onFirstBatch = [&] {
    // The window starts another search while the first still runs.
    owner.hits.clear();
    newer = Start(owner, Named(small, 3, ".txt"));
  };
  older = Start(owner, Named(big, 3, ".txt"));
  // `newer` is null until the first batch arrives, so it is tested before its state is asked for.
  ASSERT_TRUE(finderfixture::WaitFor([&] { return newer && Ended(newer) && Ended(older); }));
  finderfixture::WaitFor([&] { return !owner.finals.empty(); }, 200);
  EXPECT_EQ(owner.finals, std::vector<std::string>{"results"}) << "only the newer search ends the searching state";
  // rfind with position 0 looks for the folder at the start of the path only, so this is a prefix
  // test.
  for (const std::string& h : owner.hits) EXPECT_EQ(h.rfind(small, 0), 0u) << h;
  EXPECT_EQ(ReadableHits(small, owner.hits).size(), 6u);
}

TEST(SearchTask, AFailureIsReportedOnTheGuiThreadAndTheRunStillEnds) {
  const std::string root = MakeTree("failure");
  class Failing : public Owner {
   public:
    // Throws before anything is stored, which is why the hits must be empty at the end.
    void AddItems(const std::vector<SearchHit>&) override { throw platform::RuntimeException("the list is gone"); }
  } owner;
  // The report opens the bug-report window and waits for it; close it once it is there.
  bool reported = false;
  // A repeating timer, because the moment the window opens is not known. It goes on firing while
  // the modal window runs its own event loop, and closing the window lets the waiting report
  // return.
  QTimer closer;
  closer.setInterval(10);
  QObject::connect(&closer, &QTimer::timeout, [&] {
    if (auto* w = platform::Window::FromWidget(QApplication::activeModalWidget())) {
      reported = true;
      w->Close();
    }
  });
  closer.start();
  auto task = Start(owner, Named(root, 3, ".txt"));
  ASSERT_TRUE(finderfixture::WaitFor([&] { return Ended(task) && !owner.finals.empty(); }));
  EXPECT_TRUE(reported);
  EXPECT_EQ(owner.finals.size(), 1u);
  EXPECT_TRUE(owner.hits.empty());
}
