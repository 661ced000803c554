#include "backup/Terugzetplan.h"

namespace backup::terugzet {

const QString kWerkmap = QStringLiteral(".vuda-terugzetten");

const fs::SwapKind& Soort() {
    static const fs::SwapKind soort(kWerkmap, [] {
        fs::SwapKind::Options o;
        // A file directly in one of the folders the restore writes (a link's
        // target may bear any name).
        o.allows = [](const QString& deel) { return deel.lastIndexOf(u'/') == 0; };
        o.companions = {QStringLiteral("-journal")};
        return o;
    }());
    return soort;
}

}  // namespace backup::terugzet
