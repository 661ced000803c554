/*
 * Turns the stored digits into masked text and back, and keeps the user in a field whose exit
 * check failed.
 */
#include "flights/forms/SnelheidVeld.h"

#include "flights/SchAank.h"

#include <QFocusEvent>
#include <QPointer>
#include <QTimer>

#include <stdexcept>

#include "platform/ui/Dialogs.h"

namespace flights {

MaskVeld::MaskVeld(const QString& naam, const QString& masker, QWidget* parent)
    : QLineEdit(parent), masker_(masker) {
    setObjectName(naam);
    setInputMask(masker_.ToQtInputMask());
    const int tekens = masker_.Length();
    setMaximumWidth(fontMetrics().horizontalAdvance(QLatin1Char('0')) * (tekens + 2) + 12);
}

QString MaskVeld::Tekst() const { return masker_.Value(displayText()); }

void MaskVeld::ZetTekst(const QString& waarde) { setText(masker_.Format(waarde)); }

void MaskVeld::focusOutEvent(QFocusEvent* e) {
    QLineEdit::focusOutEvent(e);
    if (!OnExit) return;
    bool fout = false;
    ui::Guard([this, &fout] {
        try {
            OnExit();
        } catch (...) {
            fout = true;
            throw;
        }
    });
    if (fout) {
        // Setting the focus inside a focus-out event would interfere with the change still going
        // on, so it waits for the event loop. The field may be deleted before then, hence the
        // QPointer.
        QPointer<MaskVeld> zelf(this);
        QTimer::singleShot(0, this, [zelf] {
            if (zelf) zelf->setFocus();
        });
    }
}

int LeesGeheelVeld(QLineEdit* ed, int limiet) {
    bool ok = false;
    const int ruw = ed->text().trimmed().toInt(&ok);
    const int n = LeesGeheel(ed->text(), limiet);
    // Text that is no number, or that LeesGeheel changed, shows as "0"; the caller still gets
    // LeesGeheel's value.
    if (!ok || n != ruw) ed->setText(QStringLiteral("0"));
    return n;
}

}  // namespace flights
