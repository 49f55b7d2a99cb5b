/*
 * Checks how guards turn a failure into an ErrorException that gathers a call history on its way
 * out. The innermost guard wraps the original exception and adds its tag; guards further out add
 * theirs to the same object. The original stays reachable through the type field, from which the
 * kind name is derived. The tests also cover standard and foreign exceptions, the table of kind
 * names, and the guard variant that exempts one kind.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/ErrorException.h"
#include "core/Globals_Errors.h"
#include "core/Guard.h"
#include "platform/Ref.h"

using namespace platform;

namespace {

struct Node {
  int value = 0;
};

// Three guarded callees, the innermost touching a nil reference.
int Inner() {
  // Reading through the empty Ref raises NilObjectException inside the guard, so no value is ever
  // returned.
  return Guarded("Test.Inner", [] {
    Ref<Node> nothing;
    return nothing->value;
  });
}
int Middle() { return Guarded("Test.Middle", [] { return Inner(); }); }
int Outer() { return Guarded("Test.Outer", [] { return Middle(); }); }

// The guard sits inside the recursion, so Recurse(3) passes through four of them, for depths 3, 2,
// 1 and 0, before the exception leaves.
int Recurse(int depth) {
  return Guarded("Test.Recurse", [depth] {
    if (depth == 0) throw OutOfBoundsException("past the end");
    return Recurse(depth - 1);
  });
}

}  // namespace

TEST(ErrorGuard, HistoryThreeCallsDeepInnermostFirst) {
  try {
    Outer();
    FAIL() << "no exception";
  } catch (ErrorException& e) {
    // Tags are appended while the stack unwinds, each followed by a carriage return, so the order
    // runs from the failure outwards.
    EXPECT_EQ(e.Where, "Test.Inner\rTest.Middle\rTest.Outer\r");
    ASSERT_TRUE(e.type);
    EXPECT_TRUE(e.type.IsA<NilObjectException>());
    EXPECT_EQ(e.ErrorType(), "NilObjectException");
  }
}

// Guards must extend the exception in place. Throwing a copy or a fresh wrapper would change the
// address, and a second wrapping would make type an ErrorException and lose the original kind.
TEST(ErrorGuard, RaisedAgainIsTheSameObject) {
  ErrorException* first = nullptr;
  try {
    Guarded("Test.Outer", [&] {
      try {
        Guarded("Test.Inner", [] { throw KeyNotFoundException("k"); });
      } catch (ErrorException& e) {
        first = &e;
        // A bare throw passes on the current object; the outer guard then adds its tag to it.
        throw;
      }
    });
  } catch (ErrorException& e) {
    EXPECT_EQ(&e, first);
    EXPECT_EQ(e.Where, "Test.Inner\rTest.Outer\r");
    EXPECT_FALSE(e.type.IsA<ErrorException>());
    EXPECT_EQ(e.ErrorType(), "KeyNotFoundException");
  }
}

TEST(ErrorGuard, RecursionAddsTheTagOncePerLevel) {
  try {
    Recurse(3);
  } catch (ErrorException& e) {
    EXPECT_EQ(e.Where, "Test.Recurse\rTest.Recurse\rTest.Recurse\rTest.Recurse\r");
    EXPECT_EQ(e.ErrorType(), "OutOfBoundsException");
  }
}

TEST(ErrorGuard, StandardExceptionsBecomeFrameworkKinds) {
  struct Case {
    std::function<void()> raise;
    std::string kind;
  };
  // vector::at throws std::out_of_range, which maps to the framework's bounds kind. Exceptions
  // without a counterpart, even a thrown int, are still wrapped and tagged, but their kind name is
  // empty.
  const std::vector<Case> cases = {
      {[] { throw std::bad_alloc(); }, "OutOfMemoryException"},
      {[] { std::vector<int> v; (void)v.at(3); }, "OutOfBoundsException"},
      {[] { throw std::runtime_error("x"); }, ""},
      {[] { throw 42; }, ""},
  };
  for (const auto& c : cases) {
    try {
      Guarded("Test.Op", c.raise);
      ADD_FAILURE() << "no exception for " << c.kind;
    } catch (ErrorException& e) {
      EXPECT_EQ(e.ErrorType(), c.kind);
      EXPECT_EQ(e.Where, "Test.Op\r");
    }
  }
}

TEST(ErrorGuard, KindTableOrderAndUnlistedKinds) {
  // A class deriving from two listed kinds takes the name of the earlier row.
  struct BothKinds : NilObjectException, OutOfBoundsException {
    BothKinds() : NilObjectException("a"), OutOfBoundsException("b") {}
  };
  // The same object goes in through either base and must give the same name, so the lookup depends
  // on the whole object and not on the pointer's static type.
  BothKinds both;
  EXPECT_EQ(ErrorException::KindName(static_cast<NilObjectException*>(&both)), "NilObjectException");
  EXPECT_EQ(ErrorException::KindName(static_cast<OutOfBoundsException*>(&both)), "NilObjectException");

  const std::vector<std::pair<std::shared_ptr<RuntimeException>, std::string>> rows = {
      {std::make_shared<TypeMismatchException>(), "TypeMismatch"},
      {std::make_shared<StackOverflowException>(), "StackOverflow"},
      {std::make_shared<XmlException>(), "XMLException"},
      {std::make_shared<XmlDomException>(), "XMLDomException"},
      {std::make_shared<XmlReaderException>(), "XMLReaderException"},
      {std::make_shared<ShellNotAvailableException>(), "ShellNotAvailableException"},
      {std::make_shared<EndException>(), ""},
      {std::make_shared<ThreadEndException>(), ""},
      {std::make_shared<RuntimeException>(), ""},
      {std::make_shared<ErrorException>(), ""},
  };
  // Kinds outside the table give an empty string; ClassName in the message tells which row failed.
  for (const auto& [e, name] : rows) EXPECT_EQ(ErrorException::KindName(e.get()), name) << e->ClassName();
}

TEST(ErrorGuard, ExemptKindEndsQuietlyOthersAreTagged) {
  bool exempted = false;
  // The handler's return value becomes the result of the guarded call. The body only throws, so it
  // needs its explicit bool return type; otherwise it would be deduced as void.
  bool result = GuardedExcept<XmlException>(
      "Test.Write", []() -> bool { throw XmlException("bad"); },
      [&](XmlException&) {
        exempted = true;
        return false;
      });
  EXPECT_TRUE(exempted);
  EXPECT_FALSE(result);

  try {
    // The exemption covers just the named kind: a nil error gets past the XmlException handler and
    // is wrapped and tagged as usual.
    GuardedExcept<XmlException>(
        "Test.Write", [] { throw NilObjectException(); }, [](XmlException&) {});
    FAIL();
  } catch (ErrorException& e) {
    EXPECT_EQ(e.Where, "Test.Write\r");
  }
}
