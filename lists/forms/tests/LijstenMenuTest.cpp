/*
 * Starts the whole program in a temporary Dutch folder and checks that the menu and the pigeon
 * window reach the list forms. The forms are registered first, the start then makes them, and the
 * script answers each one as its menu item opens it. After that, birds, a race and a result go
 * into the tables, and the brothers-and-sisters button has to turn them into text in the viewer.
 * Stopping the program at the end must clear the form pointers again.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QPlainTextEdit>
#include <QPushButton>

#include "core/Unit3.h"
#include "core/forms/Opstart.h"
#include "core/forms/hoofmenu.h"
#include "core/forms/tests/ProgrammaStart.h"
#include "core/tests/QStringPrint.h"
#include "lists/forms/AanwezigVorm.h"
#include "lists/forms/DfSelDadVorm.h"
#include "lists/forms/DfSelVorm.h"
#include "lists/forms/DsLayout.h"
#include "lists/forms/EntLijstVorm.h"
#include "lists/forms/HoklijstVorm.h"
#include "lists/forms/LijstenScherm.h"
#include "lists/forms/LijstenStart.h"
#include "pedigree/forms/SchermStamStart.h"
#include "pigeons/forms/DuivBest.h"
#include "pigeons/forms/DuivBestStart.h"
#include "platform/db/Dataset.h"
#include "platform/ui/Dialogs.h"
#include "testsupport/TempFolder.h"

namespace {

// Adds a bird of 2023 whose parents are both NL birds of 2022. Brothers and sisters are found
// through these parent fields, so birds given the same parent rings belong together.
void Duif(db::Dataset& d, const QString& ring, const QString& geslacht, const QString& vader, const QString& moeder) {
    d.Insert();
    d.FieldByName("DuifJaar").SetAsInteger(2023);
    d.FieldByName("DuifOrgan").SetAsString("NL");
    d.FieldByName("DuifRing").SetAsString(ring);
    d.FieldByName("Geslacht").SetAsString(geslacht);
    // The first pair names its type so that the second can be a bare brace list. The names build
    // the fields VaderJaar, VaderOrgan, VaderRing and the same three for Moeder.
    for (const auto& [ouder, r] : {std::pair{"Vader", vader}, {"Moeder", moeder}}) {
        d.FieldByName(QStringLiteral("%1Jaar").arg(ouder)).SetAsInteger(2022);
        d.FieldByName(QStringLiteral("%1Organ").arg(ouder)).SetAsString("NL");
        d.FieldByName(QStringLiteral("%1Ring").arg(ouder)).SetAsString(r);
    }
    d.Post();
}

}  // namespace

// The program started in a Dutch start folder makes the list forms; the
// menu items open them in their modes, and the pigeon window shows the
// results of a bird's brothers and sisters in the list viewer.
TEST(LijstenMenu, ItemsOpenTheListsAndTheSiblingsButtonTheViewer) {
    // Registering has to come before the start, which makes the forms; otherwise the pointers
    // checked below would still be null.
    pigeons::RegistreerForms();
    pedigree::RegistreerForms();
    lists::RegistreerLijstForms();
    testsupport::TempFolder start;
    ui::Script script;
    ASSERT_TRUE(StartInNederlandseMap(start));
    for (QWidget* w : std::initializer_list<QWidget*>{fmDfSelLayout, fmHoklijst, fmDfSel, fmEntingsLijst, fmLijstenScherm,
                                                       fmDfSelDad, fmAanwezigeDuiven})
        ASSERT_NE(w, nullptr);

    struct Geval {
        const char* item;
        const char* vorm;
        int modus;  // the mode the form is shown in (-1: none)
    };
    // fmDfSel stands here twice: the menu item alone decides whether it opens as the list by code
    // (0) or as the list of young birds (1).
    const Geval gevallen[] = {{"LstDuifc", "fmDfSel", 0},         {"JongeDuivenLijst", "fmDfSel", 1},
                              {"mnLijstPerDad", "fmDfSelDad", -1}, {"mnLijstAanwezigeDuiven", "fmAanwezigeDuiven", -1},
                              {"mnEntingslijst", "fmEntingsLijst", 0}, {"Hoklijst", "fmHoklijst", -1}};
    for (const Geval& g : gevallen) {
        script.Clear();
        // Stays -1 when the form shown is neither of the two types that have a mode.
        int modus = -1;
        // The handler writes to a local of this round. That holds because trigger() returns only
        // after the dialog has closed, and the next round clears the script first.
        script.OnModal(g.vorm, [&modus](QDialog* d) {
            if (auto* s = qobject_cast<TfmDfSel*>(d)) modus = s->Modus;
            if (auto* e = qobject_cast<TfmEntingsLijst*>(d)) modus = e->Modus;
            return int(ui::mrOk);
        });
        fmHoofdScherm->MenuItem(g.item)->trigger();
        // Stops the test when no dialog came up, since back() on an empty log is undefined.
        ASSERT_FALSE(script.Log().empty()) << g.item;
        EXPECT_EQ(script.Log().back().text, g.vorm) << g.item;
        EXPECT_EQ(modus, g.modus) << g.item;
    }

    // Brothers and sisters: the button works now that the viewer is there.
    ASSERT_NE(fmDuiven, nullptr);
    QPushButton* knop = fmDuiven->bbZoekenPrestatiesBroersZusters;
    EXPECT_TRUE(knop->isEnabled());
    core::TDM& dm = *core::DM;
    // Birds 1 and 2 share both parents; bird 3 shares only the father.
    Duif(dm.tbDuiven, "1", "M", "V1", "M1");
    Duif(dm.tbDuiven, "2", "V", "V1", "M1");
    Duif(dm.tbDuiven, "3", "M", "V1", "M2");  // no results: not listed
    db::Dataset& v = dm.tbVluchten;
    // The result below refers to this race by its date and code, so both must be the same in the
    // two records.
    v.Insert();
    v.FieldByName("Vluchtdatum").SetAsDate(QDate(2024, 5, 1));
    v.FieldByName("Vluchtcode").SetAsString("A");
    v.FieldByName("Losplaats").SetAsString("Ver");
    v.FieldByName("Afstand").SetAsFloat(300);
    v.FieldByName("AantalDuiven(1)").SetAsInteger(200);
    v.Post();
    db::Dataset& p = dm.tbPrest;
    if (!p.Active()) p.Open();
    p.Insert();
    p.FieldByName("DuifJaar").SetAsInteger(2023);
    p.FieldByName("DuifOrgan").SetAsString("NL");
    p.FieldByName("DuifRing").SetAsString("2");
    p.FieldByName("Vluchtdatum").SetAsDate(QDate(2024, 5, 1));
    p.FieldByName("Vluchtcode").SetAsString("A");
    p.FieldByName("Prijs(1)").SetAsInteger(4);
    p.Post();
    // The birds were added through tbDuiven; tbDuiven2 has to read them in before it can find one.
    dm.tbDuiven2.Refresh();
    // Bird 1 becomes the current bird, whose brothers and sisters are asked for. Its own ring
    // heads the list.
    ASSERT_TRUE(dm.tbDuiven2.Locate("DuifJaar;DuifOrgan;DuifRing", {2023, "NL", "1"}));

    script.Clear();
    QString caption, tekst;
    bool afdrukken = false;
    script.OnModal("fmLijstenScherm", [&](QDialog* d) {
        auto* l = static_cast<TfmLijstenScherm*>(d);
        caption = l->windowTitle();
        tekst = l->RichEdit1->toPlainText();
        afdrukken = !l->bbAfdrukken->isHidden();
        return int(ui::mrOk);
    });
    // The signal is sent directly, so the pigeon window need not be on screen. This also passes by
    // the enabled state, which is why that is checked separately above.
    emit knop->clicked();
    EXPECT_EQ(caption, "NL-23-1");
    EXPECT_TRUE(afdrukken);
    const QStringList regels = tekst.split('\n');
    // Guards regels[5] below against a list that is too short.
    ASSERT_GE(regels.size(), 6) << tekst.toStdString();
    EXPECT_EQ(regels.mid(0, 5), QStringList({"NL-23-1", "Prestaties broers en zusters", "", "Zuster:", "NL-23-2"}));
    EXPECT_TRUE(regels[5].startsWith("Ver")) << tekst.toStdString();
    // Prize 4 out of 200 pigeons, with the count right-aligned in five places.
    EXPECT_TRUE(regels[5].contains("4/  200")) << tekst.toStdString();
    EXPECT_FALSE(tekst.contains("NL-23-3"));

    // The program is stopped while the script and the start folder still exist; both go at the end
    // of the test.
    core::StopVuda();
    EXPECT_EQ(fmLijstenScherm, nullptr);
    EXPECT_EQ(fmHoklijst, nullptr);
}
