// The tests of the three programs of SkippedTests.cmake, chosen by a macro.
#include <gtest/gtest.h>

TEST(Skips, WhereAToolIsMissing) { GTEST_SKIP() << "no such tool here"; }

#if defined(ALL_SKIPPED)
TEST(Skips, WhereARightIsMissing) { GTEST_SKIP() << "no such right here"; }
#elif defined(SOME_SKIPPED)
TEST(Passes, Always) { EXPECT_EQ(1 + 1, 2); }
#elif defined(SKIPPED_AND_FAILED)
TEST(Fails, Always) { ADD_FAILURE() << "as it should"; }
#endif
