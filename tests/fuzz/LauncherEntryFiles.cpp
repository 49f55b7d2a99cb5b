// What the launcher reads of an entry's files: the stored reference record of a
// document entry (from the launcher file) and the application file an entry names (a
// desktop entry, an *.app bundle's Info.plist, an AppDir), all written by others.
// Checks more than "no crash": a document entry keeps its record, name and ids exactly
// as read, so the launcher file writes them back unchanged, and answers the same twice;
// an application's document types agree with its desktop entry's MIME types, never hold
// an empty item, and are the same when read again.
#include <fuzzer/FuzzedDataProvider.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "FuzzCheck.h"
#include "launcher/model/FileDict.h"
#include "platform/DesktopEntry.h"

namespace {

// This run's folder with the fixed layout the inputs fill.
const std::string& Folder() {
  static const std::string folder = [] {
    const std::string f = fuzzcheck::RunFolder();
    ::mkdir((f + "/My.app").c_str(), 0700);
    ::mkdir((f + "/My.app/Contents").c_str(), 0700);
    ::mkdir((f + "/Dir.AppDir").c_str(), 0700);
    std::ofstream(f + "/Dir.AppDir/AppRun") << "#!/bin/sh\n";
    ::chmod((f + "/Dir.AppDir/AppRun").c_str(), 0700);
    std::ofstream(f + "/Doc.txt") << "text";
    return f;
  }();
  return folder;
}

void Write(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

bool SameFacts(const AppFacts& a, const AppFacts& b) {
  return a.OSTypes == b.OSTypes && a.AppExtensions == b.AppExtensions && a.Creator == b.Creator &&
         a.ExecutableName == b.ExecutableName;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  const std::string& folder = Folder();
  const int kind = in.ConsumeIntegralInRange(0, 2);
  const std::string record = in.ConsumeRandomLengthString(512);
  const std::string name = in.ConsumeRandomLengthString(64);
  const int32_t id = in.ConsumeIntegral<int32_t>();
  const int32_t parent = in.ConsumeIntegral<int32_t>();
  const std::string file = in.ConsumeRemainingBytesAsString();

  // A document entry as the launcher file's reader makes it, for a file there or gone.
  const platform::FolderItem doc(folder + (id % 2 ? "/Doc.txt" : "/Gone.txt"));
  platform::Ref<FileDict> entry = FileDict::ReadDocument(doc, record, id, name, parent);
  FUZZ_CHECK(entry->Record() == record && entry->GetName() == name && entry->FileID == id &&
                 entry->GetParentID() == parent && entry->StoredFile().Path() == doc.Path(),
             "the document entry changed what it was given: " + fuzzcheck::Shown(record));
  const bool missing = entry->Missing();
  FUZZ_CHECK(entry->Missing() == missing, "two answers for " + fuzzcheck::Shown(record));
  FUZZ_CHECK(!missing || id % 2 == 0 || !record.empty(), "a file that is there, without a record, is missing");
  FUZZ_CHECK(entry->Record() == record, "asking changed the record");

  // The application file.
  std::string path;
  if (kind == 0) {
    path = folder + "/app.desktop";
    Write(path, file);
  } else if (kind == 1) {
    path = folder + "/My.app";
    Write(path + "/Contents/Info.plist", file);
  } else {
    path = folder + "/Dir.AppDir";
    Write(path + "/dir.desktop", file);
  }
  const platform::FolderItem app(path);
  const AppFacts facts = ReadAppFacts(app);
  FUZZ_CHECK(SameFacts(facts, ReadAppFacts(app)), "two answers for " + fuzzcheck::Shown(file));
  const std::string& types = facts.OSTypes;
  FUZZ_CHECK(types.find(",,") == std::string::npos && (types.empty() || (types.front() != ',' && types.back() != ',')),
             "an empty item in " + fuzzcheck::Shown(types));
  if (kind == 0) {
    std::string mime;
    if (auto e = platform::DesktopEntry::Load(path))
      for (const std::string& t : e->MimeTypes())
        if (!t.empty() && t.find(',') == std::string::npos) mime += (mime.empty() ? "" : ",") + t;
    FUZZ_CHECK(types == mime, fuzzcheck::Shown(types) + " against the entry's " + fuzzcheck::Shown(mime));
  }
  return 0;
}
