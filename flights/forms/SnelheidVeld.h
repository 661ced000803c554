#pragma once

// A masked time or day field of the race calculators: a line edit typed
// through its edit mask, whose Tekst() is the stored text without separators
// ("hhmm", "hhmmss", "d"), and a hook for leaving it.

#include <QLineEdit>

#include <functional>

#include "platform/text/EditMask.h"

namespace flights {

class MaskVeld : public QLineEdit {
public:
    MaskVeld(const QString& naam, const QString& masker, QWidget* parent);

    QString Tekst() const;
    void ZetTekst(const QString& waarde);

    // Runs when the field loses the focus; an error it throws is shown and
    // the focus returns to the field.
    std::function<void()> OnExit;

protected:
    void focusOutEvent(QFocusEvent* e) override;

private:
    text::EditMask masker_;
};

// Reads a whole-number field of the calculators (within the limit, see
// LeesGeheel); a field that did not hold that number is reset to "0".
int LeesGeheelVeld(QLineEdit* ed, int limiet);

}  // namespace flights
