#include "backup/Terugzetplan.h"

#include <QFileInfo>

#include "backup/Backup.h"
#include "platform/db/WriteHold.h"
#include "platform/fs/SwapKinds.h"
#include "platform/fs/WorkNames.h"

namespace backup::terugzet {

const QString kWerkmap = QStringLiteral(".vuda-wissel-terugzetten");
const QString kEerdereWerkmap = QStringLiteral(".vuda-terugzetten");

const fs::SwapKind& Soort() {
    static const fs::SwapKind soort(kWerkmap, [] {
        fs::SwapKind::Options o;
        // A file directly in one of the folders the restore writes (a link's
        // target may bear any name).
        o.allows = [](const QString& deel) { return deel.lastIndexOf(u'/') == 0; };
        o.companions = {QStringLiteral("-journal")};
        // The builds before settle and empty that folder as theirs: a plan of
        // this build lies where they never look.
        o.earlierName = kEerdereWerkmap;
        o.what = QStringLiteral("terugzetten");
        // The tables are held together against the writers of every
        // program and workstation: one that is writing to one is waited for
        // a moment, else the restore refuses and names it.
        o.hold = [](const QStringList& doelen, QString* waarom) {
            QStringList tabellen;
            for (const QString& doel : doelen)
                if (SoortVan(QFileInfo(doel).fileName()) == Soort::Tabel) tabellen << doel;
            const std::vector<std::shared_ptr<db::TableWriteHold>> vast = db::HoldTogether(tabellen, waarom);
            std::vector<std::shared_ptr<void>> uit(size_t(doelen.size()));
            for (size_t i = 0; i < vast.size(); ++i) uit[size_t(doelen.indexOf(tabellen[qsizetype(i)]))] = vast[i];
            return uit;
        };
        return o;
    }());
    return soort;
}

// Known from the program's first moment, before anything is unpacked: no
// archive may plant a work folder of the restore, whatever runs first.
[[maybe_unused]] const fs::KnownWorkName kBekend(Soort());

Vastgehouden Tabellen(const fs::SwapJob& job) {
    // The kind's hold makes a table's hold and nothing else.
    Vastgehouden vast;
    for (const fs::SwapJob::Held& h : job.Holds()) vast.push_back(std::static_pointer_cast<db::TableWriteHold>(h.hold));
    return vast;
}

}  // namespace backup::terugzet
