#pragma once

// Small pieces the breeding forms share on top of the form toolkit: a date
// typed in a panel of three edits, the box edit with its dash, and buttons
// whose handler runs under the standard error display.

#include <QDate>
#include <QStringList>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include "core/Hulpfuncties.h"
#include "platform/db/Dataset.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Vorm.h"

namespace breeding {

// A panel `naam` with the edits <prefix>DD, <prefix>MM and <prefix>JJ that
// move on when day and month are full.
struct DatumPaneel {
    QWidget* pn = nullptr;
    QLineEdit* dd = nullptr;
    QLineEdit* mm = nullptr;
    QLineEdit* jj = nullptr;

    DatumPaneel() = default;
    DatumPaneel(QWidget* ouder, const QString& naam, const QString& prefix) {
        pn = new QWidget(ouder);
        pn->setObjectName(naam);
        dd = ui::Edit(pn, prefix + QStringLiteral("DD"), 2, 30);
        mm = ui::Edit(pn, prefix + QStringLiteral("MM"), 2, 30);
        jj = ui::Edit(pn, prefix + QStringLiteral("JJ"), 4, 46);
        auto* l = new QHBoxLayout(pn);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(2);
        l->addWidget(dd);
        l->addWidget(mm);
        l->addWidget(jj);
        l->addStretch();
        ui::VolgendBijVol(dd, mm, 2);
        ui::VolgendBijVol(mm, jj, 2);
    }
    // The stored date back in the edits: day and month zero-padded, the
    // whole year; the empty date empties them.
    void Toon(const QDate& d) const {
        if (core::IsNulDatum(d) || !d.isValid()) {
            dd->clear();
            mm->clear();
            jj->clear();
            return;
        }
        dd->setText(QStringLiteral("%1").arg(d.day(), 2, 10, QLatin1Char('0')));
        mm->setText(QStringLiteral("%1").arg(d.month(), 2, 10, QLatin1Char('0')));
        jj->setText(QString::number(d.year()));
    }
    // The three texts as a date text ("" empty, "-1" impossible: the user
    // has been told "Ongeldige datum").
    QString Tekst() const { return core::DatumPanelToText(dd->text(), mm->text(), jj->text()); }
    QDate Datum() const { return core::DatumPanelToDate(dd->text(), mm->text(), jj->text()); }
    // Writes the panel into the date field of ds (edit state when needed);
    // false, focus to the day, when the date cannot exist.
    bool Bewaar(db::Dataset& ds, const QString& veld) const {
        const QString t = Tekst();
        if (t == QLatin1String("-1")) {
            dd->setFocus();
            return false;
        }
        const QString d = dd->text(), m = mm->text(), j = jj->text();
        if (!ds.Editing()) ds.Edit();
        dd->setText(d);
        mm->setText(m);
        jj->setText(j);
        if (t.isEmpty())
            ds.FieldByName(veld).Clear();
        else
            ds.FieldByName(veld).SetAsDate(core::DatumPanelToDate(d, m, j));
        return true;
    }
};

// The box edit "cc-cc": shown with a dash, its value the four characters.
inline QLineEdit* BakEdit(QWidget* ouder, const QString& naam) {
    auto* e = ui::Edit(ouder, naam, 5, 60);
    e->setInputMask(QStringLiteral("xx-xx;_"));
    return e;
}
inline QString BakWaarde(const QLineEdit* e) {
    QString t = e->text();
    t.remove(QLatin1Char('-'));
    t.remove(QLatin1Char('_'));
    return t.trimmed();
}
inline void ZetBak(QLineEdit* e, const QString& baknr) {
    const QString b = baknr.leftJustified(4, QLatin1Char(' '), true);
    e->setText(b.left(2) + QLatin1Char('-') + b.mid(2, 2));
}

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
