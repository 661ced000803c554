// Main of the logic tests.
#include <gtest/gtest.h>

#include "testsupport/RunTests.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    return testsupport::RunAllTests();
}
