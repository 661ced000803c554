// Fuzz target: the cloud service's list of backups as the restore window
// reads it (any bytes: no lines, short lines, more than ten backups, the
// "no backup" marker among them). At most ten lines are taken, each one a
// line of the reply that begins with "ID", and every field stays within its
// columns.

#include "fuzz/FuzzSupport.h"
#include "online/CloudBackup.h"
#include "online/ReplyInterpreter.h"
#include "online/RequestFrame.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = fuzzsupport::Bytes(data, size);
    const QStringList regels = online::ReplyLines(bytes);
    const online::Scan scan = online::ScanReply(regels, online::kBackupLijst, Edition::NL);
    const QStringList lijst = online::CollectBackupLines(regels);
    FUZZ_CHECK(lijst.size() <= 10);
    for (const QString& regel : lijst) {
        FUZZ_CHECK(regel.startsWith(QLatin1String("ID")) && regels.contains(regel));
        const online::CloudBackup b = online::LeesCloudBackup(regel);
        FUZZ_CHECK(b.id.size() <= 7 && b.derde.size() <= 12 && b.datum.size() <= 19);
        FUZZ_CHECK(regel.mid(15).startsWith(b.id) && regel.mid(72).startsWith(b.datum));
        const QString id = online::CloudBackupId(b.id);
        FUZZ_CHECK(!id.isEmpty() && (id == QLatin1String("0") || !id.startsWith(u'0')));
    }
    if (scan.code == 6010) FUZZ_CHECK(scan.regel.contains(QLatin1String("Datum")));
    return 0;
}
