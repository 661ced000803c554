#pragma once

namespace testsupport {

// What a test program returns when every test it ran was skipped (a tool or
// a right this machine lacks): ctest counts it as skipped, not as passed
// (SKIP_RETURN_CODE in cmake/Vuda.cmake).
inline constexpr int kAllSkipped = 77;

// Runs every test (after ::testing::InitGoogleTest) and returns what
// RUN_ALL_TESTS returns, or kAllSkipped when no test failed, none passed and
// at least one was skipped. At its end each skipped test is named on a line
// of its own, "skipped: <suite>.<test>: <why>", so that the skips of a
// program that passed can be found in ctest's log (scripts/test lists them).
int RunAllTests();

}  // namespace testsupport
