#pragma once

// What the report windows share: saving a report's lines as a text file,
// and the date panel of the results period (day, month and year edits that
// write a changed date to the owner record when the panel is left).

#include <QDate>
#include <QLineEdit>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

#include "platform/db/DataSource.h"

namespace db {
class Dataset;
}

namespace reports {

// The save dialog "Opslaan als ...", the lines to the chosen name, with
// ".txt" added unless it ends in it already (the edition's code page,
// CR LF; a failed save leaves no part of a file), the start folder made current again,
// then "Gereed" or "Fout bij opslaan". Nothing when the dialog is cancelled.
void BewaarRegels(QWidget* ouder, const QStringList& regels);

// The print dialog set up for the print kind; after OK the report goes to
// a text file (naarBestand) when its "to file" box is ticked, else to the
// printer (afdrukken, under the hourglass). Nothing after Cancel.
void AfdrukkenOfBewaren(int printKind, const std::function<void()>& naarBestand, const std::function<void()>& afdrukken);

// One end of the results period shared by the results windows: the owner
// record's field `veld` ("PrestStartDatum" or "PrestEindDatum").
class DatumPaneel : public QWidget {
public:
    // The edits are named prefix + "DD", "MM" and "JJ" ("edStart" gives
    // edStartDD, edStartMM, edStartJJ).
    DatumPaneel(QWidget* ouder, const QString& naam, const QString& prefix, const char* veld);

    QLineEdit* dd;
    QLineEdit* mm;
    QLineEdit* jj;

    // The stored date into the edits and as the period's text.
    void ToonOpgeslagen();
    // The period's text ("dd-mm-yyyy").
    const QString& Tekst() const { return tekst_; }
    QDate Datum() const;
    // The focus comes into the panel: remembers its date text.
    void Binnen();
    // The focus leaves the panel: an empty or impossible date shows the
    // stored one again and stores nothing; a date that differs from the one
    // on entering is written to the owner record at once.
    void Verlaten();

private:
    db::Dataset& Eigenaar() const;
    QString EditTekst() const;
    const char* veld_;
    QString tekst_, binnen_;
};

// A data source switched off for as long as the guard lives, then given
// back the state it had (also after an error).
class BronUit {
public:
    explicit BronUit(db::DataSource& bron) : bron_(bron), was_(bron.Enabled()) { bron_.SetEnabled(false); }
    ~BronUit() { bron_.SetEnabled(was_); }
    BronUit(const BronUit&) = delete;
    BronUit& operator=(const BronUit&) = delete;

private:
    db::DataSource& bron_;
    bool was_;
};

// An empty stored period becomes 01-01-1900 .. 01-01-2000 (written).
void VulLegePeriode(db::Dataset& eigenaar);

}  // namespace reports
