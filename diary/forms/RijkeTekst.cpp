#include "diary/forms/RijkeTekst.h"

#include <QSignalBlocker>
#include <QTextEdit>

#include "core/EditionType.h"
#include "platform/db/Field.h"
#include "platform/text/Rtf.h"

TRijkeTekstLink::TRijkeTekstLink(QTextEdit* edit) : edit_(edit), link_([this] { Laad(); }, [this] { Bewaar(); }) {
    QObject::connect(edit_, &QTextEdit::textChanged, edit_, [this] {
        if (edit_->signalsBlocked()) return;
        if (!link_.BeginEdit()) Laad();
    });
}

void TRijkeTekstLink::Laad() {
    const QSignalBlocker blok(edit_);
    db::Field* f = link_.Field();
    const QString t = f ? f->AsString() : QString();
    if (text::IsRtf(t))
        edit_->setHtml(text::RtfNaarHtml(t, EditionCodePage(core::CurrentEdition())));
    else if (Qt::mightBeRichText(t))
        edit_->setHtml(t);
    else
        edit_->setPlainText(t);
}

void TRijkeTekstLink::Bewaar() { link_.WriteText(edit_->toPlainText().isEmpty() ? QString() : edit_->toHtml()); }
