/*
 * Creates and destroys the long-lived forms directly, or hands them to the start for registration,
 * and connects four main-menu items to the master lists. Both routes fill the same global form
 * pointers. The menu connections are tied to fmRasOnd, so that form has to exist before
 * KoppelStamlijstMenu runs if they are to end with it.
 */
#include "pigeons/forms/StamOnd2Start.h"

#include <QAction>

#include "core/forms/Opstart.h"
#include "core/forms/hoofmenu.h"
#include "pigeons/forms/DfcdOnd.h"
#include "pigeons/forms/DuifFoto.h"
#include "pigeons/forms/FotoSelect.h"
#include "pigeons/forms/KleurOnd.h"
#include "pigeons/forms/LandOnd.h"
#include "pigeons/forms/RasOnd.h"
#include "pigeons/forms/StamOnd2.h"
#include "pigeons/forms/StamToevoegen.h"
#include "platform/ui/Dialogs.h"

namespace {

// A form that already exists is kept, so a repeated call makes no second one.
template <class T>
void Maak(T*& instantie) {
    if (!instantie) instantie = new T;
}

// The pointer goes back to null, so a second call deletes nothing and Maak can make the form
// again.
template <class T>
void Weg(T*& instantie) {
    delete instantie;
    instantie = nullptr;
}

}  // namespace

void MaakStamOnd2Vormen() {
    Maak(fmDuifFoto);
    Maak(fmFotoSelect);
    Maak(fmStamOnd2);
    Maak(fmRasOnd);
    Maak(fmToevoegenKleur);
    Maak(fmToevoegenRas);
    Maak(fmToevoegenAdres);
    Maak(fmToevoegenLand);
    Maak(fmToevoegenDuifcode);
}

void VernietigStamOnd2Vormen() {
    Weg(fmToevoegenDuifcode);
    Weg(fmToevoegenLand);
    Weg(fmToevoegenAdres);
    Weg(fmToevoegenRas);
    Weg(fmToevoegenKleur);
    Weg(fmRasOnd);
    Weg(fmStamOnd2);
    Weg(fmFotoSelect);
    Weg(fmDuifFoto);
}

void KoppelStamlijstMenu(TfmHoofdScherm& hoofdScherm) {
    TfmHoofdScherm* hoofd = &hoofdScherm;
    const std::pair<const char*, void (*)(QWidget*)> items[] = {
        {"Landen", ToonLandenOnd},
        {"mnRassen", ToonRasOnd},
        {"Duifkleuren", ToonKleurOnd},
        {"Duifcodes", ToonDuifcodesOnd},
    };
    // Destroying the context object removes its connections. Without fmRasOnd the main form takes
    // that part, and the items stay connected as long as it lives.
    QObject* context = fmRasOnd ? static_cast<QObject*>(fmRasOnd) : hoofd;
    for (const auto& [naam, toon] : items) {
        QAction* item = hoofd->MenuItem(QString::fromLatin1(naam));
        // A menu without this item still gets the others connected.
        if (!item) continue;
        QObject::connect(item, &QAction::triggered, context, [hoofd, toon = toon] { ui::Guard([&] { toon(hoofd); }); });
    }
}

namespace pigeons {

void RegistreerStamOnd2Forms() {
    core::RegistreerForm(QStringLiteral("fmDuifFoto"), fmDuifFoto);
    core::RegistreerForm(QStringLiteral("fmFotoSelect"), fmFotoSelect);
    core::RegistreerForm(QStringLiteral("fmStamOnd2"), fmStamOnd2);
    // Its own make step is needed because the menu can be connected only once fmRasOnd exists to
    // serve as context.
    core::RegistreerForm(
        QStringLiteral("fmRasOnd"),
        [] {
            fmRasOnd = new TfmRasOnd;
            if (fmHoofdScherm) KoppelStamlijstMenu(*fmHoofdScherm);
        },
        [] { Weg(fmRasOnd); });
    core::RegistreerForm(QStringLiteral("fmToevoegenKleur"), fmToevoegenKleur);
    core::RegistreerForm(QStringLiteral("fmToevoegenRas"), fmToevoegenRas);
    core::RegistreerForm(QStringLiteral("fmToevoegenAdres"), fmToevoegenAdres);
    core::RegistreerForm(QStringLiteral("fmToevoegenLand"), fmToevoegenLand);
    core::RegistreerForm(QStringLiteral("fmToevoegenDuifcode"), fmToevoegenDuifcode);
}

}  // namespace pigeons
