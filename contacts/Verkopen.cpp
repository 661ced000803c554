/*
 * Gathers the pigeons bought or sold in a date range into a work table and sets that table out as
 * text lines or on paper. StartSelectie must run first: it fills the work table and returns the
 * number and total. The caller hands both on to VerkopenTekst or PrintVerkopen, which read the
 * rows back and take the footer from the totals passed in, without counting again. Amounts are
 * summed and formatted as whole cents throughout.
 */
#include "contacts/Verkopen.h"

#include <cmath>
#include <functional>

#include "core/Hulpfuncties.h"
#include "core/Lorstring.h"
#include "core/Pagina.h"
#include "platform/db/Dataset.h"
#include "core/Schema.h"
#include "platform/db/Reader.h"
#include "platform/db/TableFill.h"
#include "platform/db/Transaction.h"
#include "platform/print/RecordingCanvas.h"
#include "platform/text/FormatSettings.h"

namespace contacts {

namespace {

// Used both for the column width and for the right alignment of its cells; the two must stay equal
// for the amounts to line up.
constexpr int kBedragBreedte = 11;

// The columns of the pigeon table that differ between a purchase and a sale; the rest of the code
// is the same for both.
struct Velden {
    const char *persoon, *datum, *bedrag, *ordernr, *ordercode;
};

Velden VeldenVan(int modus) {
    return modus == Gekocht ? Velden{"GekochtVan", "Aankoopdatum", "Aankoopbedrag", "AankoopOrdernr", "AankoopOrderCode"}
                            : Velden{"VerkochtAan", "Verkoopdatum", "Verkoopbedrag", "VerkoopOrdernr", "VerkoopOrderCode"};
}

QString Tekst(db::Dataset& ds, const char* veld) { return ds.FieldByName(QString::fromLatin1(veld)).AsString(); }

// The seven columns here and the cell numbers 1 to 7 in Rijen must keep the same order.
void Kolommen(core::TPagina& p, int modus, const QString& start, const QString& eind) {
    p.SetTitel1(modus == Gekocht ? QStringLiteral("Overzicht gekochte duiven") : QStringLiteral("Overzicht verkochte duiven"));
    p.SetGroteTitel(1);
    p.SetTitel2(QStringLiteral("van ") + start + QStringLiteral(" t/m ") + eind);
    const QString koppen[] = {QStringLiteral("Ringnummer"),
                              QStringLiteral("Duifnaam"),
                              modus == Gekocht ? QStringLiteral("Gekocht van") : QStringLiteral("Verkocht aan"),
                              QStringLiteral("Datum"),
                              QStringLiteral("Bedrag"),
                              QStringLiteral("Ordernr"),
                              QStringLiteral("Ordercode")};
    // The amount column takes 11 characters, so that an amount up to
    // 99999999,99 is never cut.
    const int breedtes[] = {19, 20, 20, 8, kBedragBreedte, 10, 1};
    for (int i = 0; i < 7; ++i) p.SetKolom(i + 1, breedtes[i], koppen[i], QString(), true);
}

void Rijen(db::Dataset& sel, core::TPagina& p, const std::function<void()>& regel) {
    db::ControlsDisabledGuard stil(sel);
    for (sel.First(); !sel.Eof(); sel.Next()) {
        QString ring = Tekst(sel, "DuifRingTot");
        // A short ring gets the country in front, padded to three characters and a space, so 13
        // characters become 17. With a space and a one-character sex that makes 19, exactly the
        // width of column 1.
        if (ring.size() < 14) ring = Tekst(sel, "Land").left(3).leftJustified(3, QLatin1Char(' ')) + QLatin1Char(' ') + ring;
        const QString sekse = Tekst(sel, "Geslacht");
        // An unknown sex, stored as "-", is shown as a blank.
        ring += QLatin1Char(' ') + (sekse == QLatin1String("-") ? QStringLiteral(" ") : sekse);
        const QDate datum = sel.FieldByName(QStringLiteral("Datum")).AsDate();
        p.SetCel(1, ring);
        p.SetCel(2, Tekst(sel, "Duifnaam"));
        p.SetCel(3, Tekst(sel, "Persoonsnaam"));
        p.SetCel(4, datum.isValid() ? datum.toString(QStringLiteral("dd-MM-yy")) : QString());
        // Converted to cents per row, just as StartSelectie sums them, so the printed amounts add
        // up to the printed total.
        p.SetCel(5, core::AlignRight(BedragTekst(Centen(sel.FieldByName(QStringLiteral("Bedrag")).AsFloat())), kBedragBreedte));
        p.SetCel(6, Tekst(sel, "Ordernr"));
        p.SetCel(7, Tekst(sel, "OrderCode"));
        regel();
    }
    sel.First();
}

QString Voettekst(const VerkoopSelectie& t) {
    return QStringLiteral("Aantal duiven: ") + QString::number(t.aantal) + QString(12, QLatin1Char(' ')) +
           QStringLiteral("Totaal bedrag: ") + BedragTekst(t.centen);
}

}  // namespace

QStringList Personen(db::Dataset& adressen, int modus) {
    QStringList uit;
    if (!adressen.Active()) adressen.Open();
    // The roles are crossed on purpose: a bird is bought from a seller and sold to a buyer.
    const QString vlag = modus == Gekocht ? QStringLiteral("Verkoper") : QStringLiteral("Koper");
    db::ControlsDisabledGuard stil(adressen);
    for (adressen.First(); !adressen.Eof(); adressen.Next())
        if (adressen.FieldByName(vlag).AsBoolean()) uit << adressen.FieldByName(QStringLiteral("Naam")).AsString();
    adressen.First();
    return uit;
}

// Rounds to the nearest cent instead of cutting off: 0.29 * 100 is 28.999999999999996 in a double
// and must give 29. Infinity and NaN count as 0, because llround has no defined result for them.
qint64 Centen(double bedrag) { return std::isfinite(bedrag) ? std::llround(bedrag * 100.0) : 0; }

QString BedragTekst(qint64 centen) {
    const bool negatief = centen < 0;
    // Adding 1 before negating keeps the lowest qint64 from overflowing. For -5 this gives 4 + 1 =
    // 5, and the text becomes a minus sign, "0", the separator and "05"; the sign is added apart
    // because 5 / 100 is 0 and would lose it.
    const quint64 a = negatief ? quint64(-(centen + 1)) + 1 : quint64(centen);
    return (negatief ? QStringLiteral("-") : QString()) + QString::number(a / 100) + text::GetFormatSettings().decimalSeparator +
           QStringLiteral("%1").arg(a % 100, 2, 10, QLatin1Char('0'));
}

VerkoopSelectie StartSelectie(db::Dataset& duiven, db::Dataset& verkSel, int modus, bool alle, const QString& persoon,
                              const QDate& start, const QDate& eind) {
    const Velden v = VeldenVan(modus);
    VerkoopSelectie uit;
    if (!duiven.Active()) duiven.Open();
    duiven.CheckBrowseMode();  // an edit under way is saved, as a move would
    // The work table made anew, then filled set-wise in one transaction.
    verkSel.Close();
    core::CreateTable(verkSel.DatabaseName(), verkSel.TableName());
    // A filter left from earlier use could hide the new rows from the overview.
    verkSel.SetFiltered(false);
    verkSel.Open();
    db::ControlsDisabledGuard stilSel(verkSel);
    // The values in rij below must follow this column order.
    db::TableFill vulling(verkSel, {QStringLiteral("DuifRingTot"), QStringLiteral("Land"), QStringLiteral("Geslacht"),
                                    QStringLiteral("Duifnaam"), QStringLiteral("Persoonsnaam"), QStringLiteral("Datum"),
                                    QStringLiteral("Bedrag"), QStringLiteral("Ordernr"), QStringLiteral("OrderCode")});
    {
        // The birds read forward in table order; the pigeon table's cursor stays.
        const QStringList namen = {QStringLiteral("DuifOrgan"), QStringLiteral("DuifJaar"), QStringLiteral("DuifRing"),
                                   QStringLiteral("Land"),      QStringLiteral("Geslacht"), QStringLiteral("Duifnaam"),
                                   QLatin1String(v.persoon),    QLatin1String(v.datum),     QLatin1String(v.bedrag),
                                   QLatin1String(v.ordernr),    QLatin1String(v.ordercode)};
        std::vector<db::Field*> f;
        for (const QString& n : namen) f.push_back(&duiven.FieldByName(n));
        // The indexes follow the order of namen, so a name put in the middle shifts the ones after
        // it.
        db::Field &organ = *f[0], &jaar = *f[1], &ring = *f[2], &land = *f[3], &geslacht = *f[4], &naam = *f[5],
                  &persoonVeld = *f[6], &datumVeld = *f[7], &bedrag = *f[8], &ordernr = *f[9], &ordercode = *f[10];
        const QDate zonderDatum(1899, 12, 30);
        db::RecordReader rijen(duiven, namen);
        QVariantList rij;
        while (rijen.Next()) {
            const QString wie = persoonVeld.AsString();
            // The name must match exactly, letter case included. With alle the name is not looked
            // at, so a bird without a person is taken too.
            if (!alle && wie != persoon) continue;
            QDate datum = datumVeld.IsNull() ? QDate() : datumVeld.AsDate();
            if (!datum.isValid()) datum = zonderDatum;
            if (datum < start || datum > eind) continue;
            // The date goes in as stored, not as the substitute used for the range test, so an
            // undated bird gets no made-up date.
            rij = {core::RingToText(organ.AsString(), jaar.AsString(), ring.AsString()), land.AsString(), geslacht.AsString(),
                   naam.AsString(), wie, datumVeld.Value(), bedrag.Value(), ordernr.AsString(), ordercode.AsString()};
            vulling.Add(rij);
            // Each amount is rounded before it is added, so no floating-point error builds up:
            // three times 0.29 is 87 cents.
            uit.centen += Centen(bedrag.AsFloat());
        }
    }
    vulling.Commit();
    uit.aantal = vulling.Count();
    verkSel.First();
    return uit;
}

QStringList VerkopenTekst(db::Dataset& verkSel, int modus, const QString& start, const QString& eind,
                          const VerkoopSelectie& totaal) {
    print::RecordingCanvas papier;
    core::TPagina p(0, 7, 9, 1, &papier);
    Kolommen(p, modus, start, eind);
    QStringList uit{p.GetTitel(1), p.GetTitel(2), p.GetTitel(3), p.KopTekst(1), QStringLiteral(" ")};
    Rijen(verkSel, p, [&] { uit << p.RegelTekst(); });
    uit << QStringLiteral(" ") << Voettekst(totaal);
    return uit;
}

// The footer has to come after the last row and before EndDoc, which closes the document.
void PrintVerkopen(db::Dataset& verkSel, int modus, const QString& start, const QString& eind,
                   const VerkoopSelectie& totaal, print::Canvas* canvas) {
    core::TPagina p(0, 7, 9, 1, canvas);
    Kolommen(p, modus, start, eind);
    p.BeginDoc();
    p.PrintKop();
    Rijen(verkSel, p, [&] { p.PrintRegel(); });
    p.PrintVoettekst(Voettekst(totaal));
    p.EndDoc();
}

}  // namespace contacts
