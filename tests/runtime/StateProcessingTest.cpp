/*
 * Checks which calls a state manager makes on its states, and in what order, when the stack
 * changes. Recording states append each call to a log that the test owns, and the test compares
 * that log with the expected list. The table-driven test builds a stack, clears the log, runs one
 * operation, then compares the calls, the returned state and the remaining stack. Two more tests
 * cover null states, processing and destruction.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "StateProcessing.h"

namespace {
// Writes down every call it gets, in one log shared by the states of a test.
class TRecordingState : public TAbstractState {
public:
  // The log is kept by reference, so it must be declared before the states and outlive them.
  TRecordingState(std::string AName, std::vector<std::string>& ALog) : FName(std::move(AName)), FLog(ALog) {}
  void Activate(bool Resumed) override { FLog.push_back(FName + (Resumed ? ".Activate(resumed)" : ".Activate")); }
  void Deactivate(bool Paused) override { FLog.push_back(FName + (Paused ? ".Deactivate(paused)" : ".Deactivate")); }
  void Process(float) override { FLog.push_back(FName + ".Process"); }

private:
  std::string FName;
  std::vector<std::string>& FLog;
};

enum TOperation { opPush, opPushOver, opChange, opPop, opPopAndResume };

// Calls lists only what the operation itself causes; StackAfter runs from bottom to top.
struct TTransitionCase {
  const char* Name;
  TOperation Operation;
  int Below;  // states on the stack before: U (bottom) then T
  std::vector<std::string> Calls;
  std::vector<std::string> StackAfter;
  const char* Returned;  // the popped state's name, "" for none
};

// Shown in test names (ctest lists them) instead of the structure's raw bytes, which hold addresses.
void PrintTo(const TTransitionCase& c, std::ostream* os) { *os << c.Name; }

class TransitionTest : public ::testing::TestWithParam<TTransitionCase> {};

TEST_P(TransitionTest, CallsAndStack) {
  const TTransitionCase& c = GetParam();
  std::vector<std::string> log;
  TRecordingState u("U", log), t("T", log), s("S", log);
  TStateManager manager;
  if (c.Below >= 1) manager.Push(&u);
  if (c.Below >= 2) manager.Push(&t);
  // Drops the Activate calls of the set-up pushes.
  log.clear();
  TAbstractProcessingObject* returned = nullptr;
  switch (c.Operation) {
    case opPush: manager.Push(&s); break;
    case opPushOver: manager.PushOver(&s); break;
    case opChange: manager.Change(&s); break;
    case opPop: returned = manager.Pop(); break;
    case opPopAndResume: returned = manager.PopAndResume(); break;
  }
  EXPECT_EQ(log, c.Calls);
  // A std::string, so that the comparisons below look at the characters and not at pointers.
  const std::string expected = c.Returned;
  EXPECT_EQ(returned, expected == "T" ? &t : expected == "U" ? &u : nullptr);
  std::vector<std::string> stack;
  TRecordingState* states[] = {&u, &t, &s};
  const char* names[] = {"U", "T", "S"};
  // Reads the stack by popping it. The top comes first and each name goes in at the front, so T
  // and then U end up as {"U", "T"}.
  while (manager.Current()) {
    for (int i = 0; i < 3; ++i)
      if (manager.Current() == states[i]) stack.insert(stack.begin(), names[i]);
    log.clear();
    manager.Pop();
  }
  EXPECT_EQ(stack, c.StackAfter);
}

// Push leaves the state below untouched, while PushOver pauses it first; Pop leaves the state
// below alone, while PopAndResume activates it again as resumed.
INSTANTIATE_TEST_SUITE_P(
    StateManager, TransitionTest,
    ::testing::Values(
        TTransitionCase{"Push", opPush, 2, {"S.Activate"}, {"U", "T", "S"}, ""},
        TTransitionCase{"PushOnEmpty", opPush, 0, {"S.Activate"}, {"S"}, ""},
        TTransitionCase{"PushOver", opPushOver, 2, {"T.Deactivate(paused)", "S.Activate"}, {"U", "T", "S"}, ""},
        TTransitionCase{"PushOverOnEmpty", opPushOver, 0, {"S.Activate"}, {"S"}, ""},
        TTransitionCase{"Change", opChange, 2, {"T.Deactivate", "S.Activate"}, {"U", "S"}, ""},
        TTransitionCase{"Pop", opPop, 2, {"T.Deactivate"}, {"U"}, "T"},
        TTransitionCase{"PopOnEmpty", opPop, 0, {}, {}, ""},
        TTransitionCase{"PopAndResume", opPopAndResume, 2, {"T.Deactivate", "U.Activate(resumed)"}, {"U"}, "T"},
        TTransitionCase{"PopAndResumeLast", opPopAndResume, 1, {"U.Deactivate"}, {}, "U"},
        TTransitionCase{"PopAndResumeOnEmpty", opPopAndResume, 0, {}, {}, ""}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(StateManagerTest, PushOfNothingAndProcessingTheTopOnly) {
  std::vector<std::string> log;
  TRecordingState a("A", log), b("B", log);
  // Declared after the states, so it is destroyed before them: its destructor still calls
  // Deactivate on those left on the stack.
  TStateManager manager;
  manager.Process(0.1f);  // empty: nothing
  manager.Push(nullptr);
  manager.PushOver(nullptr);
  EXPECT_EQ(manager.Count(), 0);
  EXPECT_TRUE(log.empty());
  manager.Push(&a);
  manager.Push(&b);
  log.clear();
  manager.Process(0.1f);
  EXPECT_EQ(log, (std::vector<std::string>{"B.Process"}));
}

TEST(StateManagerTest, DestroyingDeactivatesTopFirstAndFreesNothing) {
  std::vector<std::string> log;
  TRecordingState a("A", log), b("B", log);
  {
    // The inner block ends the manager while the log and the states are still alive to be
    // examined.
    TStateManager manager;
    manager.Push(&a);
    manager.Push(&b);
    log.clear();
  }
  EXPECT_EQ(log, (std::vector<std::string>{"B.Deactivate", "A.Deactivate"}));
  a.Process(0);  // both still exist
}
}  // namespace
