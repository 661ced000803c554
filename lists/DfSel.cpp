#include "lists/DfSel.h"

#include <cmath>
#include <functional>

#include "core/Hulpfuncties.h"
#include "core/Klok.h"
#include "core/Pagina.h"
#include "lists/LijstLayout.h"
#include "lists/Lijsten.h"
#include "platform/db/BatchMove.h"
#include "platform/db/Dataset.h"
#include "platform/text/Format.h"

namespace lists {

std::unique_ptr<db::Dataset> EigenCursor(db::Dataset& van, const QString& index, const db::Filter& filter) {
    auto c = std::make_unique<db::Dataset>(van.Name() + QStringLiteral("Lijst"));
    c->SetDatabaseName(van.DatabaseName());
    c->SetTableName(van.TableName());
    c->SetIndexName(index);
    c->SetReadOnly(true);
    if (!filter.IsTrue()) {
        c->SetFilter(filter);
        c->SetFiltered(true);
    }
    c->Open();
    return c;
}

namespace {

// The fields of one bird, found once per walk.
struct Codevelden {
    explicit Codevelden(db::Dataset& ds) {
        for (int i = 0; i < 10; ++i) veld[i] = &ds.FieldByName(QStringLiteral("Duifcode%1").arg(i + 1));
    }
    QString Codes() const {
        QString uit;
        for (const db::Field* f : veld) {
            const QString c = f->AsString();
            if (!c.isEmpty() && c != QStringLiteral(" ")) uit += c;
        }
        return uit;
    }
    db::Field* veld[10];
};

// The fields the work table copies from the pigeon file, by the same name.
const char* const kGekopieerd[] = {
    "DuifJaar",     "DuifOrgan",    "DuifRing",     "Duifnaam",      "Geslacht",      "Kleur",         "VaderJaar",
    "VaderOrgan",   "VaderRing",    "MoederJaar",   "MoederOrgan",   "MoederRing",    "Land",          "Fokker",
    "Opmerkingen",  "GekochtVan",   "VerkochtAan",  "Aankoopdatum",  "Verkoopdatum",  "Aankoopbedrag", "Verkoopbedrag",
    "Ras",          "Baknr",        "Dad",          "AankoopOrdernr", "VerkoopOrdernr", "AankoopOrderCode",
    "VerkoopOrderCode"};

// Text compared as the tables keep it: a blank text field reads as "".
db::Filter TekstGelijk(const QString& veld, const QString& waarde) {
    return waarde.isEmpty() ? db::Filter::Blank(veld) : db::Filter::Eq(veld, waarde);
}

// Copies the birds that `neem` takes into the work table in one run of
// the bulk copy (one transaction, no post of its own per row).
int Vul(db::Dataset& duiven, db::Dataset& duifSel, const db::Filter& filter, const QString& index,
        const std::function<bool(db::Dataset&, const QString& codes)>& neem) {
    db::Dataset bron(duiven.Name() + QStringLiteral("Lijst"));
    bron.SetDatabaseName(duiven.DatabaseName());
    bron.SetTableName(duiven.TableName());
    bron.SetIndexName(index);
    bron.SetReadOnly(true);
    db::Field& codes = bron.AddCalcField(QStringLiteral("Duifcodes"), db::FieldType::Text, 10);
    bron.OnCalcFields = [&codes](db::Dataset& d) { codes.SetAsString(Codevelden(d).Codes()); };
    bron.OnFilterRecord = [&neem, &codes](db::Dataset& d) { return neem(d, codes.AsString()); };
    if (!filter.IsTrue()) bron.SetFilter(filter);
    bron.SetFiltered(true);
    bron.Open();
    db::BatchMove kopie;
    kopie.source = &bron;
    kopie.destination = &duifSel;
    kopie.mode = db::BatchMode::Append;
    for (const char* veld : kGekopieerd) kopie.mappings << QLatin1String(veld);
    kopie.mappings << QStringLiteral("Duifcodes");
    {
        db::ControlsDisabledGuard stil(duifSel);
        kopie.Execute();
    }
    if (kopie.ProblemCount() > 0) throw db::DbError(db::GeneralError, kopie.Problems().front().message);
    duifSel.First();
    return kopie.MovedCount();
}

}  // namespace

QString DuifCodes(db::Dataset& duif) { return Codevelden(duif).Codes(); }

bool CodesPassen(const QString& selCodes, bool en, const QString& duifCodes) {
    for (const QChar c : selCodes) {
        const bool past = c == u'*' || duifCodes.contains(c);
        if (en && !past) return false;
        if (!en && past) return true;
    }
    return en;
}

int SelecteerOpCodes(db::Dataset& duiven, db::Dataset& duifSel, const DuifSelKeuze& keuze) {
    std::vector<db::Filter> delen;
    if (keuze.geslacht != u'A') delen.push_back(TekstGelijk(QStringLiteral("Geslacht"), QString(keuze.geslacht)));
    if (keuze.perJaar) {
        // The bird's year as a number against the text: a text that is no
        // year of the table matches no bird.
        bool ok = false;
        const int jaar = keuze.jaar.toInt(&ok);
        if (!ok || QString::number(jaar) != keuze.jaar || jaar < -32768 || jaar > 32767)
            delen.push_back(db::Filter::Any({}));
        else
            delen.push_back(db::Filter::Eq(QStringLiteral("DuifJaar"), jaar));
    }
    if (keuze.perDad) delen.push_back(TekstGelijk(QStringLiteral("Dad"), keuze.dad));
    return Vul(duiven, duifSel, delen.empty() ? db::Filter() : db::Filter::All(delen), QString(),
               [&keuze](db::Dataset& d, const QString& codes) {
                   // The filter narrows the walk; the texts compare here exactly, case included.
                   if (keuze.geslacht != u'A' && d.FieldByName(QStringLiteral("Geslacht")).AsString() != QString(keuze.geslacht))
                       return false;
                   if (keuze.perDad && d.FieldByName(QStringLiteral("Dad")).AsString() != keuze.dad) return false;
                   return CodesPassen(keuze.selCodes, keuze.en, codes);
               });
}

int SelecteerOpDad(db::Dataset& duiven, db::Dataset& duifSel, const QString& dad) {
    return Vul(duiven, duifSel, TekstGelijk(QStringLiteral("Dad"), dad), QStringLiteral("OpDad"),
               [&dad](db::Dataset& d, const QString&) { return d.FieldByName(QStringLiteral("Dad")).AsString() == dad; });
}

QString CodesTitel(const QString& selCodes, bool en, int geslacht, bool perDad, const QString& dad) {
    QString t = QStringLiteral("Duifcodes") + QStringLiteral(": ") + selCodes.left(1);
    for (qsizetype i = 1; i < selCodes.size(); ++i)
        t += (en ? QStringLiteral(" en ") : QStringLiteral(" of ")) + selCodes.at(i);
    static const char* const kGeslacht[] = {"Alle", "M", "V"};
    t += QStringLiteral("   ") + QStringLiteral("Gesl.") + QStringLiteral(": ") +
         QLatin1String(kGeslacht[geslacht >= 0 && geslacht <= 2 ? geslacht : 0]);
    if (perDad) t += QStringLiteral("   ") + QStringLiteral("Dad") + QStringLiteral(": ") + dad;
    return t;
}

QString BedragCel(double bedrag, int breedte) {
    if (bedrag == 0 || !std::isfinite(bedrag)) return {};
    // Seven significant digits, then written with two decimals.
    const double afgerond = QString::number(bedrag, 'g', 7).toDouble();
    QString t = QString::number(afgerond, 'f', 2);
    const QChar sep = text::GetFormatSettings().decimalSeparator;
    if (sep != u'.') t.replace(u'.', sep);
    return t.rightJustified(breedte, u' ');
}

QStringList OpmerkingRegels(const QString& opmerking, int breedte) {
    QStringList uit;
    breedte = std::max(breedte, 1);
    for (QString regel : TekstRegels(opmerking)) {
        while (regel.size() > breedte) {
            // The last blank at which the words before it still fit.
            const qsizetype blank = regel.lastIndexOf(u' ', breedte);
            if (blank > 0) {
                uit << regel.left(blank);
                regel = regel.mid(blank + 1);
            } else {
                uit << regel.left(breedte);
                regel = regel.mid(breedte);
            }
        }
        uit << regel;
    }
    return uit;
}

namespace {

QString Datum(const db::Field& f) { return f.IsNull() ? QString() : text::DateToStr(f.AsDate()); }

QString Ring(db::Dataset& ds, const char* organ, const char* jaar, const char* ring) {
    return core::RingToText(ds.FieldByName(QLatin1String(organ)).AsString(), ds.FieldByName(QLatin1String(jaar)).AsString(),
                            ds.FieldByName(QLatin1String(ring)).AsString());
}

QString Tekst(db::Dataset& ds, const char* veld) { return ds.FieldByName(QLatin1String(veld)).AsString(); }

// The cell of field 1..26 for the current row.
QString Cel(int veld, db::Dataset& ds, const QStringList& opmerking, int breedte) {
    switch (veld) {
        case 1: return Ring(ds, "DuifOrgan", "DuifJaar", "DuifRing");
        case 2: return Tekst(ds, "Duifnaam");
        case 3: return Tekst(ds, "Ras");
        case 4: return Tekst(ds, "Kleur");
        case 5: return Tekst(ds, "Fokker");
        case 6: return Tekst(ds, "Duifcodes");
        case 7: return Tekst(ds, "Land");
        case 8: return Tekst(ds, "Geslacht");
        case 9: return Ring(ds, "VaderOrgan", "VaderJaar", "VaderRing");
        case 10: return Ring(ds, "MoederOrgan", "MoederJaar", "MoederRing");
        case 11: case 12: case 13: case 14: case 15: return opmerking.value(veld - 11);
        case 16: return Tekst(ds, "Dad");
        case 17: return Tekst(ds, "GekochtVan");
        case 18: return Datum(ds.FieldByName(QStringLiteral("Aankoopdatum")));
        case 19: return BedragCel(ds.FieldByName(QStringLiteral("Aankoopbedrag")).AsFloat(), breedte);
        case 20: return Tekst(ds, "AankoopOrdernr");
        case 21: return Tekst(ds, "AankoopOrderCode");
        case 22: return Tekst(ds, "VerkochtAan");
        case 23: return Datum(ds.FieldByName(QStringLiteral("Verkoopdatum")));
        case 24: return BedragCel(ds.FieldByName(QStringLiteral("Verkoopbedrag")).AsFloat(), breedte);
        case 25: return Tekst(ds, "VerkoopOrdernr");
        case 26: return Tekst(ds, "VerkoopOrderCode");
        default: return {};
    }
}

}  // namespace

void MaakKolomLijst(core::TPagina& pagina, const TLijstLayout& layout, db::Dataset& duifSel, const KolomLijstTitels& titels,
                    QStringList* tekst) {
    pagina.SetTitel1(titels.titel1);
    pagina.SetTitel2(titels.titel2);
    pagina.SetTitel3(titels.titel3);
    pagina.SetGroteTitel(1);
    std::vector<std::pair<int, int>> velden;  // field, print column
    for (int n = 1; n <= kVelden; ++n) {
        const int kolom = layout.GetAfdrukKolom(n);
        if (kolom <= 0) continue;
        const QString opschrift = n == 16 ? titels.dadOpschrift : QString::fromLatin1(LayoutVeld(n).opschrift);
        pagina.SetKolom(kolom, layout.GetVeldBreedte(n), opschrift, QString(), true);
        velden.emplace_back(n, kolom);
    }
    bool opmerkingen = false;
    for (const auto& [n, kolom] : velden) opmerkingen = opmerkingen || (n >= 11 && n <= 15);

    if (tekst) {
        tekst->clear();
        *tekst << pagina.GetTitel(1) << pagina.GetTitel(2) << pagina.GetTitel(3) << pagina.KopTekst(1) << QStringLiteral(" ");
    } else {
        pagina.BeginDoc();
        pagina.PrintKop();
    }
    {
        db::ControlsDisabledGuard stil(duifSel);
        for (duifSel.First(); !duifSel.Eof(); duifSel.Next()) {
            const QStringList opmerking =
                opmerkingen ? OpmerkingRegels(duifSel.FieldByName(QStringLiteral("Opmerkingen")).AsString()) : QStringList();
            for (const auto& [n, kolom] : velden) pagina.SetCel(kolom, Cel(n, duifSel, opmerking, pagina.GetKolomBreedte(kolom)));
            if (tekst)
                *tekst << pagina.RegelTekst();
            else
                pagina.PrintRegel();
        }
        duifSel.First();
    }
    if (tekst) return;
    pagina.PrintVoettekst(QStringLiteral("Datum") + QStringLiteral(": ") + text::DateToStr(core::Today()) + QString(9, u' ') +
                          QStringLiteral("Aantal duiven") + QStringLiteral(": ") + titels.aantal);
    pagina.EndDoc();
}

}  // namespace lists
