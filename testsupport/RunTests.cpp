/*
 * Runs the program's GoogleTest tests with an extra listener that remembers why tests were
 * skipped. After the run the collected lines are printed, and a run that brought nothing but skips
 * gets an exit code of its own.
 */
#include "testsupport/RunTests.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace testsupport {

namespace {

// Each test that was skipped, with the words it was skipped with.
class Skips : public ::testing::EmptyTestEventListener {
public:
    void OnTestPartResult(const ::testing::TestPartResult& part) override {
        if (part.skipped() && part.message()) why_ = part.message();
    }
    void OnTestEnd(const ::testing::TestInfo& test) override {
        if (test.result()->Skipped()) {
            std::string line = std::string(test.test_suite_name()) + '.' + test.name();
            if (!why_.empty()) line += ": " + why_;
            // A reason of several lines is flattened, so that each skip stays one line in the log.
            for (char& c : line)
                if (c == '\n' || c == '\r') c = ' ';
            lines_.push_back(line);
        }
        // Cleared after each test, skipped or not, so that a reason can't stick to the next one.
        why_.clear();
    }
    const std::vector<std::string>& Lines() const { return lines_; }

private:
    std::string why_;
    std::vector<std::string> lines_;
};

}  // namespace

int RunAllTests() {
    auto* skips = new Skips;  // GoogleTest owns it from here
    ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
    unit.listeners().Append(skips);
    const int result = RUN_ALL_TESTS();
    for (const std::string& line : skips->Lines()) std::printf("skipped: %s\n", line.c_str());
    std::fflush(stdout);
    // A program without tests has no skips either and keeps its 0.
    if (result == 0 && unit.successful_test_count() == 0 && unit.skipped_test_count() > 0) return kAllSkipped;
    return result;
}

}  // namespace testsupport
