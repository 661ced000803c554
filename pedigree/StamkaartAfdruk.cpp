#include "pedigree/StamkaartAfdruk.h"

namespace pedigree {

StamMaat PrinterMaat(int paginaBreedte, int paginaHoogte, double corPercX, double corPercY) {
    StamMaat m;
    m.py = paginaHoogte / (290 - (corPercY - 100) * 0.01 * 290);
    m.px = paginaBreedte / (196 - (corPercX - 100) * 0.01 * 196);
    return m;
}

StamMaat AfbeeldingMaat(int breedte, int hoogte) {
    StamMaat m;
    m.py = hoogte / 290.0;
    m.px = breedte / 196.0;
    return m;
}

QString LayoutAchtervoegsel(StamLayout l) {
    switch (l) {
    case StamLayout::Gen4:
    case StamLayout::Gen4Extra:
    case StamLayout::Verticaal: return QStringLiteral("_4gen");
    case StamLayout::Gen3: return QStringLiteral("_3gen");
    case StamLayout::Gen5: return QStringLiteral("_5gen");
    case StamLayout::Gen6: return QStringLiteral("_6gen");
    case StamLayout::Gen7: return QStringLiteral("_7gen");
    default: return {};
    }
}

QString AfbeeldingNaamVoorstel(const QString& ringTekst, StamLayout l) {
    return QStringLiteral("Veldrinax_") + ringTekst + LayoutAchtervoegsel(l);
}

QString AddAfbeeldingExtensie(const QString& naam, int soort) {
    const QString ext = soort == 1 ? QStringLiteral(".jpg") : QStringLiteral(".bmp");
    if (naam.size() > 4 && naam.right(4).compare(ext, Qt::CaseInsensitive) == 0) return naam;
    return naam + ext;
}

}  // namespace pedigree
