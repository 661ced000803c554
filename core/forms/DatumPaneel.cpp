/*
 * Joins three line edits into one date input and turns them into text or a QDate through the
 * shared date functions. Typing flows from day to month to year, the year is completed when its
 * edit loses the focus, and Verlaten is emitted once the focus goes to a widget outside the panel
 * in the same window. The edits hold the only copy of the date, so each reading call starts from
 * their current text.
 */
#include "core/forms/DatumPaneel.h"

#include <QFocusEvent>
#include <QHBoxLayout>

#include "core/Hulpfuncties.h"

TDatumPaneel::TDatumPaneel(QWidget* parent, const QString& naam, const QString& prefix, int breedteDagMaand,
                           int breedteJaar, Scheiding scheiding)
    : QWidget(parent),
      DD(ui::Edit(this, prefix + QStringLiteral("DD"), 2, breedteDagMaand)),
      MM(ui::Edit(this, prefix + QStringLiteral("MM"), 2, breedteDagMaand)),
      JJ(ui::Edit(this, prefix + QStringLiteral("JJ"), 4, breedteJaar)) {
    setObjectName(naam);
    auto* rij = new QHBoxLayout(this);
    rij->setContentsMargins(0, 0, 0, 0);
    for (QLineEdit* e : {DD, MM, JJ}) {
        if (e != DD && scheiding == Scheiding::Streepje) rij->addWidget(ui::Label(this, QStringLiteral("-")));
        rij->addWidget(e);
    }
    rij->addStretch();
    ui::VolgendBijVol(DD, MM);
    ui::VolgendBijVol(MM, JJ);
    JJ->installEventFilter(this);
    focus_.Volg(this, [this](const ui::FocusWissel& w) {
        if (w.Verlaat(this) && w.NaarBinnen(window())) emit Verlaten();
    });
}

bool TDatumPaneel::eventFilter(QObject* object, QEvent* event) {
    if (object == JJ && event->type() == QEvent::FocusOut) {
        // Another window or a popup taking the focus is no leaving.
        const Qt::FocusReason reden = static_cast<QFocusEvent*>(event)->reason();
        if (reden != Qt::ActiveWindowFocusReason && reden != Qt::PopupFocusReason)
            JJ->setText(core::NormalizeJaar(JJ->text()));
    }
    // The event is passed on, so the edit still handles its own loss of focus.
    return QWidget::eventFilter(object, event);
}

bool TDatumPaneel::Leeg() const { return DD->text().isEmpty() && MM->text().isEmpty() && JJ->text().isEmpty(); }

QString TDatumPaneel::Tekst() const { return core::DatumPanelToText(DD->text(), MM->text(), JJ->text()); }

QDate TDatumPaneel::Datum() const { return core::DatumPanelToDate(DD->text(), MM->text(), JJ->text()); }

void TDatumPaneel::SetDatum(const QDate& datum, Opmaak opmaak) {
    if (core::IsNulDatum(datum)) {
        Wis();
        return;
    }
    // A width of 0 adds no zeros: 5 March 2020 shows as 05, 03, 2020 or, with Kaal, as 5, 3, 2020.
    const int breedte = opmaak == Opmaak::TweeCijfers ? 2 : 0;
    DD->setText(QStringLiteral("%1").arg(datum.day(), breedte, 10, QLatin1Char('0')));
    MM->setText(QStringLiteral("%1").arg(datum.month(), breedte, 10, QLatin1Char('0')));
    JJ->setText(QString::number(datum.year()));
}

void TDatumPaneel::Wis() {
    DD->clear();
    MM->clear();
    JJ->clear();
}
