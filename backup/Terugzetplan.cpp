#include "backup/Terugzetplan.h"

#include <QFileInfo>

#include "backup/Backup.h"
#include "platform/db/WriteHold.h"
#include "platform/fs/SwapKinds.h"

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
        // A table is held against the writers of every program and
        // workstation: one that is writing to it is waited for a moment,
        // else the restore refuses and names it.
        o.hold = [](const QString& doel, QString* waarom) -> std::shared_ptr<void> {
            if (SoortVan(QFileInfo(doel).fileName()) != Soort::Tabel) return nullptr;
            auto vast = std::make_shared<db::TableWriteHold>(doel);
            if (!vast->Error().isEmpty()) *waarom = vast->Error();
            return vast;
        };
        return o;
    }());
    return soort;
}

// Known from the program's first moment, before anything is unpacked: no
// archive may plant a work folder of the restore, whatever runs first.
[[maybe_unused]] const bool kBekend = (fs::KnowSwapKind(Soort()), true);

Vastgehouden Tabellen(const fs::SwapJob& job) {
    // The kind's hold makes a table's hold and nothing else.
    Vastgehouden vast;
    for (const fs::SwapJob::Held& h : job.Holds()) vast.push_back(std::static_pointer_cast<db::TableWriteHold>(h.hold));
    return vast;
}

}  // namespace backup::terugzet
