// Main of the form tests: one QApplication (offscreen) for all tests.
#include <gtest/gtest.h>

#include <QApplication>

#include "testsupport/RunTests.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return testsupport::RunAllTests();
}
