#pragma once

// Small pieces the breeding forms share on top of the form toolkit: storing
// a date panel, the box edit with its dash, and buttons whose handler runs
// under the standard error display.

#include <QDate>
#include <QStringList>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include "core/Hulpfuncties.h"
#include "core/forms/DatumPaneel.h"
#include "platform/db/Dataset.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Vorm.h"

namespace breeding {

// Writes the date of the panel into the date field of ds (edit state when
// needed); false, focus to the day, when the date cannot exist (the user has
// been told "Ongeldige datum").
bool BewaarDatum(const TDatumPaneel& paneel, db::Dataset& ds, const QString& veld);
// A date panel as the breeding forms lay it out.
TDatumPaneel* KweekDatum(QWidget* ouder, const QString& naam, const QString& prefix);

// The box edit "cc-cc": shown with a dash, its value the four characters;
// with Hoofdletters, letters typed small become capitals.
enum class Bakletters { AlsGetypt, Hoofdletters };
inline QLineEdit* BakEdit(QWidget* ouder, const QString& naam, Bakletters letters = Bakletters::AlsGetypt) {
    auto* e = ui::Edit(ouder, naam, 5, 60);
    e->setInputMask(letters == Bakletters::Hoofdletters ? QStringLiteral(">xx-xx;_") : QStringLiteral("xx-xx;_"));
    return e;
}
inline QString BakWaarde(const QLineEdit* e) {
    QString t = e->text();
    t.remove(QLatin1Char('-'));
    t.remove(QLatin1Char('_'));
    return t.trimmed();
}
inline void ZetBak(QLineEdit* e, const QString& baknr) {
    e->setText(core::BakMetStreep(baknr.leftJustified(4, QLatin1Char(' '), true)));
}

// Leaving a breeding-year edit: its text, completed by the year rule,
// becomes the owner's breeding year. A year the rule leaves unfinished
// ("0024") is refused with "Ongeldige waarde voor kweekjaar" and the edit
// shows the stored breeding year again; false then.
bool VoltooiKweekJaar(QLineEdit* edit);

// The shared print dialog for a kind of print: false when it was not
// confirmed; naarBestand tells whether the list goes to a text file.
bool PrintDialoog(int printKind, bool* naarBestand = nullptr);
// Saves the lines of a list as a text file under a name the user chooses
// (".txt" added when missing), then says "Gereed" or "Fout bij opslaan".
void BewaarAlsTekst(QWidget* ouder, const QStringList& regels);

// Lets the user choose a bird through the pigeon search, searching from the
// breeding year (stored as the owner's search year when it is a number);
// the search cursor on the chosen bird, or nullptr when nothing was chosen.
db::Dataset* KiesDuifUitKweekjaar(const QString& kweekJaar);

template <class F>
void BijKlik(QPushButton* knop, QObject* context, F f) {
    QObject::connect(knop, &QPushButton::clicked, context, [f] { ui::Guard(f); });
}

}  // namespace breeding
