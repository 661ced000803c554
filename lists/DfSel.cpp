#include "lists/DfSel.h"

#include <cmath>
#include <functional>

#include "core/Hulpfuncties.h"
#include "core/Klok.h"
#include "core/Pagina.h"
#include "lists/LijstLayout.h"
#include "lists/Lijsten.h"
#include "platform/db/Dataset.h"
#include "platform/db/Reader.h"
#include "platform/db/TableFill.h"
#include "platform/text/Format.h"

namespace lists {

std::unique_ptr<db::Dataset> EigenCursor(db::Dataset& van, const QString& index, const db::Filter& filter, bool open) {
    auto c = std::make_unique<db::Dataset>(van.Name() + QStringLiteral("Lijst"));
    c->SetDatabaseName(van.DatabaseName());
    c->SetTableName(van.TableName());
    c->SetIndexName(index);
    c->SetReadOnly(true);
    if (!filter.IsTrue()) {
        c->SetFilter(filter);
        c->SetFiltered(true);
    }
    if (open) c->Open();
    return c;
}

Codevelden::Codevelden(db::Dataset& ds) {
    for (int i = 0; i < 10; ++i) veld_[i] = &ds.FieldByName(QStringLiteral("Duifcode%1").arg(i + 1));
}

QString Codevelden::Codes() const {
    QString uit;
    for (const db::Field* f : veld_) {
        const QString c = f->AsString();
        if (!c.isEmpty() && c != QStringLiteral(" ")) uit += c;
    }
    return uit;
}

QStringList Codevelden::Namen() {
    QStringList namen;
    for (int i = 1; i <= 10; ++i) namen << QStringLiteral("Duifcode%1").arg(i);
    return namen;
}

namespace {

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

// Copies the birds that `neem` takes into the work table: the pigeon file
// read forward in the order of `index`, the rows filled in set-wise (one
// transaction; a failure leaves the work table as it was).
int Vul(db::Dataset& duiven, db::Dataset& duifSel, const db::Filter& filter, const QString& index,
        const std::function<bool(db::Dataset&, const QString& codes)>& neem) {
    db::Dataset bron(duiven.Name() + QStringLiteral("Lijst"));
    bron.SetDatabaseName(duiven.DatabaseName());
    bron.SetTableName(duiven.TableName());
    bron.SetIndexName(index);
    bron.SetReadOnly(true);
    if (!filter.IsTrue()) {
        bron.SetFilter(filter);
        bron.SetFiltered(true);
    }
    QStringList velden;
    for (const char* veld : kGekopieerd) velden << QLatin1String(veld);
    const QStringList gelezen = velden + Codevelden::Namen();
    velden << QStringLiteral("Duifcodes");

    // The joined codes as the work table's field of ten characters holds them.
    const db::Field codesVeld(nullptr, QStringLiteral("Duifcodes"), db::FieldType::Text, 10, db::FieldKind::Calculated);
    db::ControlsDisabledGuard stil(duifSel);
    db::TableFill vulling(duifSel, velden);
    {
        // In the order the file keeps its rows: the work table orders them by its own key.
        db::RecordReader rijen(bron, gelezen, db::RecordReader::Order::Stored);
        const Codevelden codevelden(bron);
        std::vector<const db::Field*> bronVelden;
        for (const char* veld : kGekopieerd) bronVelden.push_back(&bron.FieldByName(QLatin1String(veld)));
        QVariantList rij;
        while (rijen.Next()) {
            const QString codes = codesVeld.Convert(codevelden.Codes()).toString();
            if (!neem(bron, codes)) continue;
            rij.clear();
            for (const db::Field* f : bronVelden) rij << f->Value();
            rij << codes;
            vulling.Add(rij);
        }
    }
    vulling.Commit();
    duifSel.First();
    return vulling.Count();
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

// The stored fields each of the fields 1..26 of the layout shows (a ring:
// organisation, year, ring); the remark lines come from "Opmerkingen".
const char* const kCelVelden[kVelden + 1][3] = {
    {},
    {"DuifOrgan", "DuifJaar", "DuifRing"},
    {"Duifnaam"},
    {"Ras"},
    {"Kleur"},
    {"Fokker"},
    {"Duifcodes"},
    {"Land"},
    {"Geslacht"},
    {"VaderOrgan", "VaderJaar", "VaderRing"},
    {"MoederOrgan", "MoederJaar", "MoederRing"},
    {}, {}, {}, {}, {},
    {"Dad"},
    {"GekochtVan"},
    {"Aankoopdatum"},
    {"Aankoopbedrag"},
    {"AankoopOrdernr"},
    {"AankoopOrderCode"},
    {"VerkochtAan"},
    {"Verkoopdatum"},
    {"Verkoopbedrag"},
    {"VerkoopOrdernr"},
    {"VerkoopOrderCode"},
};

// The fields of one cell, found once per list.
struct CelVelden {
    CelVelden(db::Dataset& ds, int veld) {
        for (int i = 0; i < 3; ++i)
            if (const char* naam = kCelVelden[veld][i]) f[i] = &ds.FieldByName(QLatin1String(naam));
    }
    db::Field* f[3] = {};
};

// The cell of field 1..26 for the current row.
QString Cel(int veld, const CelVelden& v, const QStringList& opmerking, int breedte) {
    switch (veld) {
        case 1: case 9: case 10: return core::RingToText(v.f[0]->AsString(), v.f[1]->AsString(), v.f[2]->AsString());
        case 11: case 12: case 13: case 14: case 15: return opmerking.value(veld - 11);
        case 18: case 23: return Datum(*v.f[0]);
        case 19: case 24: return BedragCel(v.f[0]->AsFloat(), breedte);
        default: return v.f[0] ? v.f[0]->AsString() : QString();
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
        // Read forward: the work table's cursor does not move and works out
        // no calculated field the list does not show.
        db::ControlsDisabledGuard stil(duifSel);
        if (duifSel.Active()) duifSel.CheckBrowseMode();  // an edit under way is saved, as a move would
        db::RecordReader rijen(duifSel);
        std::vector<CelVelden> celVelden;
        for (const auto& [n, kolom] : velden) celVelden.emplace_back(duifSel, n);
        db::Field* opmerkingVeld = opmerkingen ? &duifSel.FieldByName(QStringLiteral("Opmerkingen")) : nullptr;
        while (rijen.Next()) {
            const QStringList opmerking = opmerkingVeld ? OpmerkingRegels(opmerkingVeld->AsString()) : QStringList();
            for (size_t i = 0; i < velden.size(); ++i) {
                const int kolom = velden[i].second;
                pagina.SetCel(kolom, Cel(velden[i].first, celVelden[i], opmerking, pagina.GetKolomBreedte(kolom)));
            }
            if (tekst)
                *tekst << pagina.RegelTekst();
            else
                pagina.PrintRegel();
        }
    }
    if (duifSel.Active()) duifSel.First();
    if (tekst) return;
    pagina.PrintVoettekst(QStringLiteral("Datum") + QStringLiteral(": ") + text::DateToStr(core::Today()) + QString(9, u' ') +
                          QStringLiteral("Aantal duiven") + QStringLiteral(": ") + titels.aantal);
    pagina.EndDoc();
}

}  // namespace lists
