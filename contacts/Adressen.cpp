/*
 * Selects addresses by role, searches them and lays them out as a list; the dataset passed in
 * carries the state between calls. SetSelectie has MarkeerSelectie write the marks and then
 * filters on them, and the search and both list functions walk whatever that filter leaves
 * visible. The text list and the printed one share their columns and row walk, and differ only in
 * what happens per row.
 */
#include "contacts/Adressen.h"

#include <functional>

#include "core/Pagina.h"
#include "platform/db/Dataset.h"
#include "platform/db/Transaction.h"
#include "platform/print/RecordingCanvas.h"

namespace contacts {

namespace {

bool Vlag(db::Dataset& a, const char* veld) { return a.FieldByName(QString::fromLatin1(veld)).AsBoolean(); }

// The roles do not exclude each other: an address flagged Koper and Verkoper belongs to both
// selections, while Overige needs all three flags off.
bool HoortBij(db::Dataset& a, int soort) {
    switch (soort) {
    case Kopers: return Vlag(a, "Koper");
    case Verkopers: return Vlag(a, "Verkoper");
    case Kwekers: return Vlag(a, "Kweker");
    case Overige: return !Vlag(a, "Koper") && !Vlag(a, "Verkoper") && !Vlag(a, "Kweker");
    default: return true;
    }
}

void Kolommen(core::TPagina& p, const QString& kop1, const QString& kop2) {
    p.SetTitel1(kop1);
    p.SetGroteTitel(1);
    p.SetTitel2(kop2);
    const char* koppen[] = {"Naam", "Adres", "Postcode", "Woonplaats", "Tel."};
    const int breedtes[] = {20, 20, 10, 20, 20};
    for (int i = 0; i < 5; ++i) p.SetKolom(i + 1, breedtes[i], QString::fromUtf8(koppen[i]), QString(), true);
}

// Fills the cells in the column order set by Kolommen and calls regel once per address; the next
// address overwrites the cells, so regel must use them at once.
void Rijen(db::Dataset& a, core::TPagina& p, const std::function<void()>& regel) {
    db::ControlsDisabledGuard stil(a);
    for (a.First(); !a.Eof(); a.Next()) {
        int k = 1;
        for (const char* veld : {"Naam", "Adres", "Postcode", "Plaats", "Tel"})
            p.SetCel(k++, a.FieldByName(QString::fromLatin1(veld)).AsString());
        regel();
    }
    a.First();
}

}  // namespace

void MarkeerSelectie(db::Dataset& adressen, int soort) {
    if (!adressen.Active()) adressen.Open();
    adressen.CheckBrowseMode();
    // With an old filter still on, addresses outside the previous selection would be passed over
    // and keep a stale mark.
    adressen.SetFiltered(false);
    {
        db::ControlsDisabledGuard stil(adressen);
        db::Transaction t({&adressen});
        for (adressen.First(); !adressen.Eof(); adressen.Next()) {
            const QString nieuw = HoortBij(adressen, soort) ? QStringLiteral("J") : QString();
            // Only changed marks are written: going from Kopers to Verkopers, an address with both
            // flags keeps its "J" without a post.
            if (adressen.FieldByName(QStringLiteral("Selectie")).AsString() == nieuw) continue;
            adressen.Edit();
            adressen.FieldByName(QStringLiteral("Selectie")).SetAsString(nieuw);
            adressen.Post();
        }
        t.Commit();
    }
    adressen.First();
}

void SetSelectie(db::Dataset& adressen, int soort) {
    if (!adressen.Active()) adressen.Open();
    // Besides Alle (4), a value such as -1 also shows the whole table; the marks stay as they
    // were.
    if (soort < Kopers || soort > Overige) {
        adressen.CheckBrowseMode();
        adressen.SetFiltered(false);
        adressen.First();
        return;
    }
    MarkeerSelectie(adressen, soort);
    adressen.SetFilter(db::Filter::Eq(QStringLiteral("Selectie"), QStringLiteral("J")));
    adressen.SetFiltered(true);
    adressen.Refresh();
    adressen.First();
}

bool ZoekAdres(db::Dataset& adressen, const QString& tekst, bool volgende) {
    const QString gezocht = tekst.toUpper();
    if (volgende)
        adressen.Next();
    else
        adressen.First();
    if (volgende && adressen.Eof()) {
        adressen.First();
        return false;
    }
    {
        db::ControlsDisabledGuard stil(adressen);
        for (; !adressen.Eof(); adressen.Next())
            for (int i = 0; i < adressen.FieldCount(); ++i)
                if (adressen.FieldAt(i).AsString().toUpper().contains(gezocht)) return true;
    }
    adressen.First();
    return false;
}

QStringList AdressenLijstTekst(db::Dataset& adressen, const QString& kop1, const QString& kop2) {
    // Declared before p, which is given its address, so that it is destroyed after p.
    print::RecordingCanvas papier;
    core::TPagina p(0, 5, 9, 1, &papier);
    Kolommen(p, kop1, kop2);
    QStringList uit{p.GetTitel(1), p.GetTitel(2), QStringLiteral(" "), p.KopTekst(1), QStringLiteral(" ")};
    Rijen(adressen, p, [&] { uit << p.RegelTekst(); });
    return uit;
}

void PrintAdressenLijst(db::Dataset& adressen, const QString& kop1, const QString& kop2, print::Canvas* canvas) {
    core::TPagina p(0, 5, 9, 1, canvas);
    Kolommen(p, kop1, kop2);
    p.BeginDoc();
    p.PrintKop();
    Rijen(adressen, p, [&] { p.PrintRegel(); });
    p.EndDoc();
}

}  // namespace contacts
