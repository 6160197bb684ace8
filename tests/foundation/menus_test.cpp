/*
 * Calls the menu functions and compares what a fake shell recorded under the menu item ids. One
 * test runs the start-up function with known flags, the other switches items on and off through a
 * table of functions. Whole maps are compared, so an item changed by mistake fails as surely as
 * one left out.
 */
#include "foundation/menus.h"

#include <gtest/gtest.h>

#include "foundation/globals.h"
#include "tests/support/globalsguard.h"
#include "tests/support/scoped.h"

namespace {

TEST(Menus, InitChecksTheFlagsAndGraysNodeAndJobItems) {
  testing_support::GlobalsGuard guard;
  testing_support::ScopedShell shell;
  // The two flags differ so that exchanging them would fail the checks below.
  bCanProcessJobs = 0;
  bCanAddJobs = 1;
  MenuInit();
  EXPECT_FALSE(shell->menuChecked.at(IDM_PROCESSJOBS));
  EXPECT_TRUE(shell->menuChecked.at(IDM_ACCEPTJOBS));
  const std::map<int, bool> grayed = {{200, false}, {310, false}, {311, false}, {312, false},
                                      {320, false}, {321, false}, {322, false}};
  EXPECT_EQ(shell->menuEnabled, grayed);  // 201 "Disconnect All" is never touched
}

TEST(Menus, EachEnableFunctionChangesItsItems) {
  struct Case {
    void (*enable)(int);
    std::vector<int> items;
  };
  const Case cases[] = {
      {EnableNodeMenu, {200}}, {EnableNodeDisc, {200}},
      {EnableJobMenu, {310, 311, 312, 320, 321, 322}},
      {EnableJobStop, {310}},  {EnableJobStart, {311}}, {EnableJobRemove, {312}},
      {EnableViewLog, {320}},  {EnableViewErrs, {321}}, {EnableRedoErrs, {322}},
  };
  for (const Case& c : cases) {
    testing_support::ScopedShell shell;
    c.enable(1);
    std::map<int, bool> expected;
    for (int id : c.items) expected[id] = true;
    EXPECT_EQ(shell->menuEnabled, expected) << c.items[0];
    // The same shell is kept, so a disable that misses an id leaves true behind.
    c.enable(0);
    for (auto& item : expected) item.second = false;
    EXPECT_EQ(shell->menuEnabled, expected) << c.items[0];
  }
}

}  // namespace
