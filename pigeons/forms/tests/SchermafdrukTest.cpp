// Every form of the pigeon records shown with sample data: each must draw.
// With VUDA_SCHERMAFDRUK naming a folder, the pictures land there, for
// looking at the layout.

#include <QDir>
#include <QTabWidget>

#include "pigeons/forms/DfcdOnd.h"
#include "pigeons/forms/DuifFoto.h"
#include "pigeons/forms/FotoSelect.h"
#include "pigeons/forms/KleurOnd.h"
#include "pigeons/forms/LandOnd.h"
#include "pigeons/forms/RasOnd.h"
#include "pigeons/forms/StamToevoegen.h"
#include "pigeons/forms/tests/VormFixture.h"
#include "pigeons/tests/FotoBestanden.h"

namespace {

// Pending events are handled first, so that layout and painting are done before the widget is
// drawn into a picture. The null check holds even when no folder is set for the pictures.
void Bewaar(QWidget& w, const QString& naam) {
    QApplication::processEvents();
    EXPECT_FALSE(w.grab().isNull()) << naam.toStdString();
    testsupport::Schermafdruk(w, naam);
}

}  // namespace

// Fills the lookup tables before the bird that refers to them. Its colour, breed, country,
// breeder, codes and father all name rows stored earlier, so the forms have real texts to draw
// instead of empty fields.
TEST_F(VormFixture, ElkeVormTekentMetVoorbeeldgegevens) {
    QImage foto(300, 200, QImage::Format_RGB32);
    foto.fill(QColor(90, 120, 160));
    // Written to the start folder, because the bird below names its photo without a folder.
    pigeons::SchrijfJpeg(foto, start.File("blauwe.jpg"));
    Put(dm->tbDuifCods, {{"DuifCode", "V"}, {"Omschrijving", "Vliegduif"}});
    Put(dm->tbDuifCods, {{"DuifCode", "K"}, {"Omschrijving", "Kweekduif"}});
    Put(dm->tbDfKleur, {{"DuifKleur", "Blauw"}});
    Put(dm->tbLanden, {{"Land", "NL"}, {"Landnaam", "Nederland"}});
    Put(dm->tbRassen, {{"Ras", "Janssen"}});
    Put(dm->tbAdressen, {{"Naam", "JANSEN"}, {"Kweker", "True"}, {"Verkoper", "True"}, {"Adres", "Dorpsstraat 1"},
                         {"Postcode", "1234 AB"}, {"Plaats", "Ons Dorp"}, {"Tel", "0123-456789"}});
    Put(dm->tbDuiven, {{"DuifJaar", "2019"}, {"DuifOrgan", "NL"}, {"DuifRing", "1111111"}, {"Geslacht", "M"}, {"Duifnaam", "Vader"}});
    Put(dm->tbDuiven, {{"DuifJaar", "2021"}, {"DuifOrgan", "NL"}, {"DuifRing", "1234567"}, {"Geslacht", "V"},
                       {"Duifnaam", "Blauwe Dame"}, {"Land", "NL"}, {"Kleur", "Blauw"}, {"Ras", "Janssen"}, {"Fokker", "JANSEN"},
                       {"VaderOrgan", "NL"}, {"VaderJaar", "2019"}, {"VaderRing", "1111111"}, {"Duifcode1", "V"},
                       {"Duifcode2", "K"}, {"Afbeelding", "blauwe.jpg"}, {"KleurAchtergrond", "65535"}, {"Baknr", "0102"},
                       {"Opmerkingen", "Goede vliegster, tweede op de fond."}, {"GekochtVan", "JANSEN"},
                       {"Aankoopdatum", "12-03-2021"}, {"Aankoopbedrag", "125.5"}});
    Eigenaar("NL");

    // Mode 2 opens the current bird for editing and mode 1 further down starts a new one, so both
    // layouts are drawn.
    TfmStamOnd2& f = Toon(2);
    Bewaar(f, "fmStamOnd2-basis");
    f.PageControl1->setCurrentIndex(1);
    Bewaar(f, "fmStamOnd2-aankoop");
    f.PageControl1->setCurrentIndex(2);
    Bewaar(f, "fmStamOnd2-dagboek");
    f.PageControl1->setCurrentIndex(0);
    f.reject();
    TfmStamOnd2& nieuw = Toon(1);
    Bewaar(nieuw, "fmStamOnd2-nieuw");
    nieuw.reject();

    fmFotoSelect->show();
    fmFotoSelect->KiesBestand(start.File("blauwe.jpg"));
    Bewaar(*fmFotoSelect, "fmFotoSelect");
    fmFotoSelect->reject();

    // The handler shows the dialog itself before taking the picture, and hides it before giving
    // the modal result.
    script->OnModal("fmDuifFoto", [](QDialog* d) {
        d->show();
        Bewaar(*d, "fmDuifFoto");
        d->hide();
        return ui::mrOk;
    });
    // The form for a new bird used this same cursor in between, so it is put back on the bird with
    // the photo; ShowDuifFoto takes no bird of its own.
    dm->tbDuiven.FindKey({2021, "NL", "1234567"});
    fmDuifFoto->ShowDuifFoto();

    TfmDuifcodesOnd codes;
    TfmKleurOnd kleuren;
    TfmLandenOnd landen;
    // The first entry spells out its type, because the compiler cannot deduce a list's element
    // type from braces alone. Three forms are local, while the breed form is the program's global
    // one.
    for (std::pair<QWidget*, const char*> v : {std::pair<QWidget*, const char*>{&codes, "fmDuifcodesOnd"}, {&kleuren, "fmKleurOnd"},
                                               {&landen, "fmLandenOnd"}, {fmRasOnd, "fmRasOnd"}}) {
        v.first->show();
        Bewaar(*v.first, v.second);
        v.first->hide();
    }
    // Mode and texts are set before showing, so that the picture has a filled dialog.
    fmToevoegenDuifcode->SetModus(1);
    fmToevoegenDuifcode->SetWaarden("V", "Vliegduif");
    fmToevoegenAdres->SetSoort(pigeons::AdresSoort::Fokker);
    for (QDialog* d : std::initializer_list<QDialog*>{fmToevoegenDuifcode, fmToevoegenKleur, fmToevoegenLand, fmToevoegenRas,
                                                      fmToevoegenAdres}) {
        d->show();
        // The object name serves as the picture's name, so the dialogs do not overwrite one
        // another.
        Bewaar(*d, d->objectName());
        d->hide();
    }
}
