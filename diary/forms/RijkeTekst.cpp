/*
 * Lets a text edit show and change a formatted memo field. TRijkeEdit turns Ctrl keys into
 * formatting and converts pasted RTF to HTML before inserting it. TRijkeTekstLink joins an edit to
 * a field: Laad fills the edit from the field, a change by the user asks the link for edit state,
 * and Bewaar hands the HTML back. Loading blocks the edit's signals, which keeps it from counting
 * as a change.
 */
#include "diary/forms/RijkeTekst.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QTextEdit>

#include "core/EditionType.h"
#include "platform/db/Field.h"
#include "platform/text/Rtf.h"

namespace {

// The names under which programs put RTF on the clipboard.
const QStringList& RtfSoorten() {
    static const QStringList soorten{QStringLiteral("text/rtf"), QStringLiteral("application/rtf"),
                                     QStringLiteral("text/richtext"),
                                     QStringLiteral("application/x-qt-windows-mime;value=\"Rich Text Format\"")};
    return soorten;
}

// Takes the first format present, in the order of the list. Latin-1 maps each byte to one
// character, so no byte is lost before the RTF reader interprets it. Empty when no format is
// offered.
QString RtfVan(const QMimeData* bron) {
    for (const QString& soort : RtfSoorten())
        if (bron->hasFormat(soort)) return QString::fromLatin1(bron->data(soort));
    return {};
}

}  // namespace

TRijkeEdit::TRijkeEdit(QWidget* parent) : QTextEdit(parent) { setAcceptRichText(true); }

// Ctrl with B, I, U (bold, italic, underline) or L, E, R, J (alignment).
bool TRijkeEdit::IsOpmaakToets(const QKeyEvent* e) {
    // The modifiers must be exactly Ctrl, apart from the keypad flag: Ctrl+Shift+B is not a
    // formatting key.
    if ((e->modifiers() & ~Qt::KeypadModifier) != Qt::ControlModifier) return false;
    switch (e->key()) {
    case Qt::Key_B: case Qt::Key_I: case Qt::Key_U: case Qt::Key_L: case Qt::Key_E: case Qt::Key_R: case Qt::Key_J: return true;
    default: return false;
    }
}

bool TRijkeEdit::Opmaak(const QKeyEvent* e) {
    if (!IsOpmaakToets(e)) return false;
    QTextCharFormat teken;
    const QTextCharFormat nu = currentCharFormat();
    switch (e->key()) {
    case Qt::Key_B: teken.setFontWeight(nu.fontWeight() > QFont::Normal ? QFont::Normal : QFont::Bold); break;
    case Qt::Key_I: teken.setFontItalic(!nu.fontItalic()); break;
    case Qt::Key_U: teken.setFontUnderline(!nu.fontUnderline()); break;
    case Qt::Key_L: setAlignment(Qt::AlignLeft | Qt::AlignAbsolute); return true;
    case Qt::Key_E: setAlignment(Qt::AlignHCenter); return true;
    case Qt::Key_R: setAlignment(Qt::AlignRight | Qt::AlignAbsolute); return true;
    case Qt::Key_J: setAlignment(Qt::AlignJustify); return true;
    default: return false;
    }
    // Merging changes just the property set in teken, so making italic text bold leaves it italic.
    mergeCurrentCharFormat(teken);
    return true;
}

bool TRijkeEdit::event(QEvent* e) {
    // These keys are the editor's, before any shortcut of the window.
    if (e->type() == QEvent::ShortcutOverride && !isReadOnly()) {
        // Accepting the override makes Qt deliver the key as an ordinary key press, which
        // keyPressEvent then formats with.
        if (IsOpmaakToets(static_cast<QKeyEvent*>(e))) {
            e->accept();
            return true;
        }
    }
    return QTextEdit::event(e);
}

void TRijkeEdit::keyPressEvent(QKeyEvent* e) {
    if (!isReadOnly() && Opmaak(e)) {
        e->accept();
        return;
    }
    QTextEdit::keyPressEvent(e);
}

bool TRijkeEdit::canInsertFromMimeData(const QMimeData* bron) const {
    return !RtfVan(bron).isEmpty() || QTextEdit::canInsertFromMimeData(bron);
}

void TRijkeEdit::insertFromMimeData(const QMimeData* bron) {
    // HTML is taken as it comes; RTF alone is read by our own reader.
    if (!bron->hasHtml()) {
        const QString rtf = RtfVan(bron);
        if (text::IsRtf(rtf)) {
            textCursor().insertHtml(text::RtfNaarHtml(rtf, EditionCodePage(core::CurrentEdition())));
            ensureCursorVisible();
            return;
        }
    }
    QTextEdit::insertFromMimeData(bron);
}

TRijkeTekstLink::TRijkeTekstLink(QTextEdit* edit) : edit_(edit), link_([this] { Laad(); }, [this] { Bewaar(); }) {
    QObject::connect(edit_, &QTextEdit::textChanged, edit_, [this] {
        if (edit_->signalsBlocked()) return;
        // When the dataset refuses to be edited, the field's text is loaded again, which undoes
        // what was typed.
        if (!link_.BeginEdit()) Laad();
    });
}

void TRijkeTekstLink::Laad() {
    // Without the blocker, setHtml and setPlainText would emit textChanged and put the dataset in
    // edit state on each load.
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

// toHtml gives a complete page even for an empty document, so an emptied description is written as
// an empty string instead.
void TRijkeTekstLink::Bewaar() { link_.WriteText(edit_->toPlainText().isEmpty() ? QString() : edit_->toHtml()); }
