/*
 * Checks that DeleteTempFiles removes TST0, tst and UploadNaw.log but leaves the other three, even
 * tst2, which differs from tst by one digit.
 */
#include <gtest/gtest.h>

#include <QDir>

#include "online/SyncOnline.h"
#include "testsupport/TempFolder.h"

TEST(OnlineTempFiles, OnlyTheServicesWorkFilesGo) {
    testsupport::TempFolder start;
    for (const char* name : {"TST0", "tst", "UploadNaw.log", "Pluvak9Cloud.BCK", "kvupd9.exe", "tst2"}) start.Write(name, "x");
    online::DeleteTempFiles();
    EXPECT_EQ(QDir(start.Path()).entryList(QDir::Files, QDir::Name),
              (QStringList{"Pluvak9Cloud.BCK", "kvupd9.exe", "tst2"}));
}

