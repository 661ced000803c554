/*
 * Finds, starts, deletes and renames flights in the shared table tbVluchten and prepares a
 * flight's notes for the printer. Changes that also touch results go through a private cursor on
 * the results file, filtered on date and code, and run in one transaction with the flight itself.
 * Afterwards the shared result tables are refreshed if they are open, because they did not see the
 * rows change. The flight table has to leave insert or edit state before its cursor is moved or
 * refreshed.
 */
#include "flights/VluOndLogica.h"

#include "core/Unit3.h"
#include "platform/db/Dataset.h"
#include "platform/print/Canvas.h"
#include "platform/text/Format.h"

namespace flights {

namespace {

// A cursor of our own over the file of a data-module dataset, so that a
// check does not move the cursor that the windows show.
void OpenOpBestand(db::Dataset& eigen, const db::Dataset& van) {
    eigen.SetDatabaseName(van.DatabaseName());
    eigen.SetTableName(van.TableName());
    eigen.Open();
}

// Settles the pending record before the cursor moves: an untouched new record is dropped, so no
// blank flight is stored, and other pending input is posted.
void NaarBladerstand(db::Dataset& ds) {
    if (ds.State() == db::DsState::Insert && !ds.Modified()) ds.Cancel();
    else if (ds.Editing()) ds.Post();
}

}  // namespace

const QStringList& Windrichtingen() {
    static const QStringList lijst{"N", "NO", "O", "ZO", "Z", "ZW", "W", "NW", "VAR"};
    return lijst;
}

bool ZoekOfStartVlucht(const QDate& datum, const QString& code) {
    db::Dataset& vl = core::DM->tbVluchten;
    if (!datum.isValid()) return false;
    NaarBladerstand(vl);
    if (vl.FindKey({datum, code})) {
        vl.Edit();
        return true;
    }
    vl.Insert();
    vl.FieldByName("Vluchtdatum").SetAsDate(datum);
    vl.FieldByName("Vluchtcode").SetAsString(code);
    return false;
}

int VerwijderVlucht() {
    db::Dataset& vl = core::DM->tbVluchten;
    if (vl.State() == db::DsState::Insert) {  // a flight not yet stored has no results
        vl.Cancel();
        return 0;
    }
    if (vl.IsEmpty()) return 0;
    // Pending edits are dropped first, so the date and code read below are the stored ones that
    // the results carry.
    if (vl.State() == db::DsState::Edit) vl.Cancel();
    const QDate datum = vl.FieldByName("Vluchtdatum").AsDate();
    const QString code = vl.FieldByName("Vluchtcode").AsString();

    db::Dataset prest;
    OpenOpBestand(prest, core::DM->tbPrest);
    prest.SetFilter(db::Filter::Eq("Vluchtdatum", datum) && db::Filter::Eq("Vluchtcode", code));
    prest.SetFiltered(true);
    int aantal = 0;
    {
        db::Transaction tx({&prest, &vl});
        // Deletes from the end until the filter shows no more rows; aantal goes up once per
        // deleted row. The flight goes last, in the same transaction.
        for (prest.Last(); !prest.IsEmpty(); prest.Last(), ++aantal) prest.Delete();
        vl.Delete();
        tx.Commit();
    }
    if (core::DM->tbPrestats.Active()) core::DM->tbPrestats.Refresh();
    return aantal;
}

HernoemUitkomst HernoemVluchtcode(const QDate& datum, const QString& oudeCode, const QString& nieuweCode) {
    const QString nieuw = nieuweCode.trimmed();
    if (nieuw.isEmpty() || nieuw == oudeCode.trimmed()) return HernoemUitkomst::OngeldigeCode;

    db::Dataset& vl = core::DM->tbVluchten;
    db::Dataset controle;
    OpenOpBestand(controle, vl);
    // Both checks use the private cursor and come before any write. The second one also leaves
    // controle on the flight to be renamed, which the Edit further down relies on.
    if (controle.FindKey({datum, nieuw})) return HernoemUitkomst::CodeBestaat;
    if (!controle.FindKey({datum, oudeCode})) return HernoemUitkomst::OngeldigeCode;

    // The window's own pending record is settled before the transaction, as the flight is
    // rewritten through another cursor.
    NaarBladerstand(vl);
    db::Dataset prest;
    OpenOpBestand(prest, core::DM->tbPrest);
    prest.SetFilter(db::Filter::Eq("Vluchtdatum", datum) && db::Filter::Eq("Vluchtcode", oudeCode));
    prest.SetFiltered(true);
    {
        db::Transaction tx({&prest, &controle});
        // Each renamed row leaves the filter; take the first until none is left.
        for (prest.First(); !prest.IsEmpty(); prest.First()) {
            prest.Edit();
            prest.FieldByName("Vluchtcode").SetAsString(nieuw);
            prest.Post();
        }
        controle.Edit();
        controle.FieldByName("Vluchtcode").SetAsString(nieuw);
        controle.Post();
        tx.Commit();
    }
    // tbVluchten did not take part in the rename, so it is re-read before the new key is looked
    // up.
    vl.Refresh();
    vl.FindKey({datum, nieuw});
    if (core::DM->tbPrest.Active()) core::DM->tbPrest.Refresh();
    if (core::DM->tbPrestats.Active()) core::DM->tbPrestats.Refresh();
    return HernoemUitkomst::Gelukt;
}

QString ZoekJaarTekst(const QString& jaar) {
    QString t = jaar;
    while (!t.isEmpty() && t.back().isSpace()) t.chop(1);
    return t.isEmpty() ? QStringLiteral("1900") : t;
}

db::Filter ZoekVluFilter(int jaar) { return db::Filter::Gt("Vluchtdatum", QDate(jaar, 1, 1)); }

std::vector<QStringList> NotitiePaginas(const QStringList& regels) {
    std::vector<QStringList> paginas;
    int i = 0;
    while (i < regels.size()) {
        // 130 lines give pages of 61, 62 and 7 lines; no lines give no pages.
        const int passen = paginas.empty() ? 61 : 62;
        paginas.push_back(regels.mid(i, passen));
        i += passen;
    }
    return paginas;
}

void PrintNotities(print::Canvas& c, const QString& omschrijving, const QStringList& regels) {
    c.SetOrientation(print::Orientation::Portrait);
    c.BeginDoc(QStringLiteral("Veldrinax"));
    // Layout units are scaled to the page size of the canvas, so positions do not depend on its
    // resolution.
    auto x = [&c](int u) { return int(u * (c.PageWidth() / 196.0)); };
    auto y = [&c](int u) { return int(u * (c.PageHeight() / 290.0)); };
    c.SetFont({QStringLiteral("Arial"), 15, print::fsBold});
    c.TextOut(x(40), y(16), QStringLiteral("Notities van vlucht: ") + omschrijving);
    c.SetFont({QStringLiteral("Orator10 BT"), 8, print::fsNone});
    const std::vector<QStringList> paginas = NotitiePaginas(regels);
    for (size_t p = 0; p < paginas.size(); ++p) {
        if (p > 0) c.NewPage();
        // Both page kinds end on the same row: 8 + 60 and 7 + 61 are both 68, which is 272 of the
        // 290 units.
        int regel = p == 0 ? 8 : 7;
        for (const QString& r : paginas[p]) c.TextOut(x(10), y(4 * regel++), r);
    }
    c.EndDoc();
}

std::optional<double> AfstandVanLosplaats(const QString& naam) {
    db::Dataset& lp = core::DM->tbLosplts;
    // Reopened on the primary index because the lookup is by name, and the release-point window
    // may have left the table sorted on another index.
    lp.Close();
    lp.SetIndexName(QString());
    lp.Open();
    if (naam.isEmpty() || !lp.FindKey({naam})) return std::nullopt;
    return lp.FieldByName("Afstand").AsFloat();
}

QString VluchtOmschrijving(const QString& code, const QString& losplaats, const QDate& datum) {
    return code + ' ' + losplaats + ' ' + text::DateToStr(datum);
}

}  // namespace flights
