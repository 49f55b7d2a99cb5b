/*
 * Pins down how encoded stack entries become readable method headers, how the native stack of a
 * caught exception is reduced to lines, and which type name is given for an exception. The first
 * two tests feed fixed text to CleanMangledFunction and ParseParams, while the third raises a real
 * exception because CleanStack works on one that was thrown. The tests share no state, so their
 * order does not matter.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/ErrorException.h"
#include "core/StackCleaner.h"

// A well-formed entry is name%return%parameters. An empty return field gives Sub, or Event after a
// # mark. In BinaryStream.Length.Get%u8%o<BinaryStream>i4 the u8 becomes the uint64 result, the
// leading BinaryStream is dropped because it repeats the start of the name, and i4 becomes int32.
TEST(StackCleaner, EncodedEntriesBecomeHeaders) {
  struct Case {
    const char* entry;
    const char* header;
  } cases[] = {
      {"App.Event_UnhandledException%b%o<App>o<RuntimeException>",
       "Function App.Event_UnhandledException( RuntimeException ) as boolean"},
      {"Globals.LogError%o<FolderItem>%ss", "Function Globals.LogError( string, string ) as FolderItem"},
      {"StackCleaner.$CleanStack%A1s%o<RuntimeException>",
       "Function StackCleaner.CleanStack( extends RuntimeException ) as string()"},
      {"BitMap.$BitSet%%&i4i4", "Sub BitMap.BitSet( extends byref int32, int32 )"},
      {"AppleEvent.=BooleanParam%%o<AppleEvent>sb", "Sub AppleEvent.BooleanParam( string, assigns boolean )"},
      {"BinaryStream.Length.Get%u8%o<BinaryStream>i4", "Function BinaryStream.Length.Get( int32 ) as uint64"},
      {"Launcher.Launcher.HandleOpenOtherApplicationDialog%%o<Launcher.Launcher>A1o<FolderItem>",
       "Sub Launcher.Launcher.HandleOpenOtherApplicationDialog( Launcher.Launcher, FolderItem() )"},
      {"ActivateTLF.*ActivateTLF%%A1v", "Sub ActivateTLF.ActivateTLF()"},
      {"Thing.#Changed%%o<Thing>A2f8c", "Event Thing.Changed( double(,), color )"},
      {"Canvas.Paint%%o<Graphics>", "Sub Canvas.Paint( Graphics )"},
      // The framework's start-up chain and malformed entries are left out.
      {"_NewAppInstance", ""},
      {"_Main", ""},
      {"% main", ""},
      {"Foo_RuntimeRegisterAppObject%%o<Application>", ""},
      {"Foo_RuntimeRun", ""},
      {"NoFields", ""},
      {"One%Field", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(StackCleaner::CleanMangledFunction(c.entry), c.header) << c.entry;
}

TEST(StackCleaner, ParseParamsMarksThatFindNoTextChangeNothing) {
  // The array mark stands on a variant (no text) and the byref mark on nothing.
  auto texts = StackCleaner::ParseParams("u1A1v&");
  ASSERT_EQ(texts.Count(), 1);
  EXPECT_EQ(texts[0], "uint8");
  // A size that is not a digit counts as 0; a float of another size gives nothing.
  auto odd = StackCleaner::ParseParams("ixfzs");
  ASSERT_EQ(odd.Count(), 2);
  EXPECT_EQ(odd[0], "int0");
  EXPECT_EQ(odd[1], "string");
}

namespace {
// Kept out of line so that the throw has a frame of its own beneath the test body.
[[gnu::noinline]] void RaiseOutOfBounds() { throw platform::OutOfBoundsException("index 7"); }
}  // namespace

TEST(StackCleaner, NativeStackKeepsFramesAndDropsStartup) {
  try {
    RaiseOutOfBounds();
    FAIL();
  } catch (platform::RuntimeException& e) {
    auto lines = StackCleaner::CleanStack(e);
    ASSERT_FALSE(e.Stack().empty());
    EXPECT_FALSE(lines.Empty());
    for (const auto& line : lines) {
      // Whole lines are compared, so a longer header that merely contains "main" still passes.
      EXPECT_NE(line, "main");
      EXPECT_NE(line, "__libc_start_main");
    }
  }
}

TEST(StackCleaner, ErrorTypeLooksThroughTheErrorException) {
  using namespace platform;
  ErrorException wrapped(Ref<RuntimeException>(std::make_shared<KeyNotFoundException>()), "A.B");
  EXPECT_EQ(StackCleaner::ErrorType(wrapped), "KeyNotFoundException");
  EXPECT_EQ(StackCleaner::ErrorType(TypeMismatchException()), "TypeMismatch");
  EXPECT_EQ(StackCleaner::ErrorType(EndException()), "");
  // With no exception inside it, the wrapper yields an empty name rather than its own.
  EXPECT_EQ(StackCleaner::ErrorType(ErrorException()), "");
}
