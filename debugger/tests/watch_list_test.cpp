// The watch list as a name=value store: names without regard to case, the
// first entry of a name wins, an empty value keeps its watch.

#include <gtest/gtest.h>

#include "debugger/watch_list.h"

TEST(WatchList, NamesMatchWithoutCaseAndTheFirstEntryWins) {
  TWatchList watches;
  EXPECT_EQ(watches.Add("total"), 0);
  EXPECT_EQ(watches.Add("TOTAL"), 1);
  watches.SetValue("Total", "42");
  EXPECT_EQ(watches.Entry(0), "Total=42");  // rewritten under the name given
  EXPECT_EQ(watches.Entry(1), "TOTAL=");  // untouched, yet shows the first's value
  EXPECT_EQ(watches.Value("TOTAL"), "42");
  EXPECT_EQ(watches.Name(1), "TOTAL");
}

TEST(WatchList, AnEmptyValueKeepsTheWatch) {
  TWatchList watches;
  watches.Add("v");
  watches.SetValue("v", "1");
  watches.SetValue("v", "");
  ASSERT_EQ(watches.Count(), 1);
  EXPECT_EQ(watches.Entry(0), "v=");
}

TEST(WatchList, ValuesMayHoldEqualsSignsAndNamesMayBeEmpty) {
  TWatchList watches;
  watches.Add("");
  watches.Add("expr");
  watches.SetValue("expr", "a = b");
  EXPECT_EQ(watches.Value("expr"), "a = b");
  EXPECT_EQ(watches.Name(0), "");
  EXPECT_EQ(watches.Value("missing"), "");
}

TEST(WatchList, DeleteOutOfRangeChangesNothing) {
  TWatchList watches;
  watches.Add("a");
  watches.Add("b");
  watches.Delete(-1);
  watches.Delete(2);
  EXPECT_EQ(watches.Count(), 2);
  watches.Delete(0);
  ASSERT_EQ(watches.Count(), 1);
  EXPECT_EQ(watches.Name(0), "b");
}
