/*
 * Shows the program's modal dialogs through Qt or, while a Script is installed, answers them from
 * its queues without opening anything. The message helpers all end in the MessageBox overload that
 * takes a spec, so a notice, a question and an exception display take the same path. That
 * function, ShowModal and the file dialogs each ask Script::Active() first, record what would have
 * been shown and then take the next queued answer. The application title and the active script are
 * process-wide state without a lock, so calls belong on the GUI thread.
 */
#include "platform/ui/Dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>

#include "platform/db/Errors.h"

namespace ui {

namespace {
QString& Title() {
    static QString title = QStringLiteral("Veldrinax");
    return title;
}
// Returned by reference because Script's constructor and destructor assign through it; null means
// the real dialogs are used.
Script*& ActiveScript() {
    static Script* active = nullptr;
    return active;
}

// The order of the tests decides, not the value of the flags: BtnCancel | BtnRetry (2 + 32 = 34)
// gives mrRetry, because Retry is tested before Cancel.
int FirstButtonResult(int buttons) {
    if (buttons & BtnOk) return mrOk;
    if (buttons & BtnYes) return mrYes;
    if (buttons & BtnAbort) return mrAbort;
    if (buttons & BtnRetry) return mrRetry;
    if (buttons & BtnNo) return mrNo;
    if (buttons & BtnCancel) return mrCancel;
    return mrOk;
}
// The box's details button in the program's words: "Details tonen..." while
// the details are hidden, "Details verbergen..." while they show. Qt names
// it anew on each click, in its own catalogue's words, where its row of
// buttons says the click: this comes after.
void ToonDetailsInEigenWoorden(QMessageBox& box, QAbstractButton* knop) {
    const QString tonen = QStringLiteral("Details tonen..."), verbergen = QStringLiteral("Details verbergen...");
    knop->setText(tonen);
    // Wide enough for the longer of the two, whatever width Qt's words gave it.
    QStyleOptionButton optie;
    optie.initFrom(knop);
    const QSize tekst = knop->fontMetrics().size(Qt::TextShowMnemonic, verbergen);
    // The style adds its own frame and margins to the bare text size, so the minimum also holds
    // under another style or font.
    knop->setMinimumWidth(knop->style()->sizeFromContents(QStyle::CT_PushButton, &optie, tekst, knop).width());
    auto* rij = box.findChild<QDialogButtonBox*>();
    if (!rij) return;
    // The open state lives in the lambda and starts as false, matching details that start hidden.
    // With knop as context object the connection ends when the button is destroyed.
    QObject::connect(rij, &QDialogButtonBox::clicked, knop, [knop, tonen, verbergen, open = false](QAbstractButton* geklikt) mutable {
        if (geklikt != knop) return;
        open = !open;
        knop->setText(open ? verbergen : tonen);
    });
}

}  // namespace

QString AppTitle() { return Title(); }
void SetAppTitle(const QString& title) { Title() = title; }

int MessageBox(const QString& text, const QString& caption, Icon icon, int buttons, QWidget* parent) {
    return MessageBox(MessageBoxSpec{text, caption, icon, buttons, {}, {}, {}}, parent);
}

int MessageBox(const MessageBoxSpec& spec, QWidget* parent) {
    const QString& text = spec.text;
    const int buttons = spec.buttons;
    // Recording comes before any widget is made, so the log holds the text as passed in, with its
    // CR line breaks unconverted.
    if (Script* s = Script::Active()) {
        s->Record({Shown::Message, text, spec.caption, spec.icon, buttons, spec.details, spec.ownButtons});
        return s->NextAnswer(buttons);
    }
    QMessageBox box(parent ? parent : QApplication::activeWindow());
    const QString& caption = spec.caption;
    const Icon icon = spec.icon;
    box.setWindowTitle(caption);
    // The program's texts break lines with CR as well as LF.
    box.setText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n')));
    switch (icon) {
        case Icon::None: box.setIcon(QMessageBox::NoIcon); break;
        case Icon::Information: box.setIcon(QMessageBox::Information); break;
        case Icon::Warning: box.setIcon(QMessageBox::Warning); break;
        case Icon::Stop: box.setIcon(QMessageBox::Critical); break;
        case Icon::Question: box.setIcon(QMessageBox::Question); break;
    }
    struct Map { int flag; QMessageBox::StandardButton std; int result; };
    // One table serves both directions: flags to Qt buttons before the box is shown, and the
    // pressed Qt button back to a modal result afterwards.
    static const Map maps[] = {
        {BtnOk, QMessageBox::Ok, mrOk},          {BtnYes, QMessageBox::Yes, mrYes},
        {BtnNo, QMessageBox::No, mrNo},          {BtnCancel, QMessageBox::Cancel, mrCancel},
        {BtnAbort, QMessageBox::Abort, mrAbort}, {BtnRetry, QMessageBox::Retry, mrRetry},
        {BtnIgnore, QMessageBox::Ignore, mrIgnore},
    };
    QMessageBox::StandardButtons std;
    for (const auto& m : maps)
        if (buttons & m.flag) std |= m.std;
    // Without any known flag, such as buttons = 0, the box still gets an OK button.
    if (!std) std = QMessageBox::Ok;
    box.setStandardButtons(std);
    for (const auto& m : maps)
        if (QAbstractButton* knop = box.button(m.std); knop && spec.buttonTexts.contains(m.flag))
            knop->setText(spec.buttonTexts.value(m.flag));
    // Kept in the order of spec.ownButtons, since the position becomes the result: the second own
    // button returns mrOwn + 1 = 101.
    std::vector<QAbstractButton*> eigen;
    for (const QString& knop : spec.ownButtons) eigen.push_back(box.addButton(knop, QMessageBox::ActionRole));
    // The details in a text that scrolls, behind the box's own button. That
    // button speaks the program's words, as the box's text and its other
    // buttons do, in every edition: it is the one button Qt adds.
    if (!spec.details.isEmpty()) {
        // Qt adds the details button itself, so it is found by comparing the buttons before and
        // after setDetailedText. The own buttons must therefore be added before this snapshot.
        const QList<QAbstractButton*> voor = box.buttons();
        box.setDetailedText(spec.details.join(u'\n'));
        for (QAbstractButton* knop : box.buttons())
            if (!voor.contains(knop)) ToonDetailsInEigenWoorden(box, knop);
    }
    // With Abort but neither Cancel nor No, as in Abort | Retry | Ignore (112), Escape counts as
    // Abort.
    if (buttons & BtnAbort && !(buttons & (BtnCancel | BtnNo))) box.setEscapeButton(QMessageBox::Abort);
    box.exec();
    // The clicked button is asked for instead of using exec's return value, because own buttons
    // have no standard button value to map back.
    QAbstractButton* gekozen = box.clickedButton();
    for (size_t i = 0; i < eigen.size(); ++i)
        if (gekozen == eigen[i]) return mrOwn + int(i);
    const QMessageBox::StandardButton pressed = gekozen ? box.standardButton(gekozen) : QMessageBox::NoButton;
    for (const auto& m : maps)
        if (pressed == m.std) return m.result;
    // Reached when no button of the table was clicked; a Yes/No box (12) then gives mrNo, so Ask
    // reads it as a refusal.
    return (buttons & BtnCancel) ? mrCancel : (buttons & BtnNo) ? mrNo : (buttons & BtnAbort) ? mrAbort : mrOk;
}

void ShowMessage(const QString& text) { MessageBox(text, AppTitle(), Icon::None, BtnOk); }

void Warning(const QString& text) { MessageBox(text, AppTitle(), Icon::Stop, BtnOk); }

// Any result but mrYes counts as no. Under a script with no queued answer the default for Yes/No
// is mrYes, so this returns true.
bool Ask(const QString& text, const QString& caption) {
    return MessageBox(text, caption.isEmpty() ? AppTitle() : caption, Icon::Question, BtnYes | BtnNo) == mrYes;
}

int ShowModal(QDialog* form) {
    if (Script* s = Script::Active()) {
        s->Record({Shown::Form, form->objectName(), form->windowTitle(), Icon::None, 0});
        if (auto handler = s->TakeModal(form->objectName())) {
            // The handler works on a form that is never shown; its result is stored in the form
            // too, so that form->result() agrees with the returned value.
            const int r = (*handler)(form);
            form->setResult(r);
            return r;
        }
        // A form without a matching handler counts as cancelled.
        form->setResult(mrCancel);
        return mrCancel;
    }
    return form->exec();
}

QString GetOpenFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter) {
    if (Script* s = Script::Active()) {
        s->Record({Shown::OpenFile, filter, caption, Icon::None, 0});
        return s->NextFile();
    }
    return QFileDialog::getOpenFileName(parent, caption, dir, filter);
}

QString GetSaveFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter,
                        QString* selectedFilter) {
    if (Script* s = Script::Active()) {
        s->Record({Shown::SaveFile, filter, caption, Icon::None, 0});
        return s->NextFile(selectedFilter);
    }
    return QFileDialog::getSaveFileName(parent, caption, dir, filter, selectedFilter);
}

// Asks only when the path exists, and shows the file name without its folder.
bool ConfirmReplace(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists()) return true;
    return MessageBox(info.fileName() + QStringLiteral(" bestaat al.\rWilt u het vervangen?"), QStringLiteral("Opslaan als"),
                      Icon::Warning, BtnYes | BtnNo) == mrYes;
}

QString GetExistingDirectory(QWidget* parent, const QString& caption, const QString& dir) {
    if (Script* s = Script::Active()) {
        s->Record({Shown::Directory, QString(), caption, Icon::None, 0});
        return s->NextFile();
    }
    return QFileDialog::getExistingDirectory(parent, caption, dir);
}

void ShowException(const std::exception& e) {
    QString text;
    if (auto* dbe = dynamic_cast<const db::DbError*>(&e))
        text = dbe->Message();
    else
        text = QString::fromUtf8(e.what());
    MessageBox(text, AppTitle(), Icon::Stop, BtnOk);
}

// An exception ends the work where it was thrown; nothing is retried, and the caller isn't told
// that it failed.
void Guard(const std::function<void()>& work) {
    try {
        work();
    } catch (const db::AbortError&) {
    } catch (const std::exception& e) {
        ShowException(e);
    } catch (...) {
        MessageBox(QStringLiteral("Onbekende fout"), AppTitle(), Icon::Stop, BtnOk);
    }
}

// ---- Script -------------------------------------------------------------

Script::Script() : previous_(ActiveScript()) { ActiveScript() = this; }
// Scripts nest like a stack: each puts back the one it found, so they must be destroyed in reverse
// order of creation.
Script::~Script() { ActiveScript() = previous_; }
Script* Script::Active() { return ActiveScript(); }

void Script::Answer(int modalResult) { answers_.push_back(modalResult); }
// Both lists grow together, so that a path and its filter keep the same position.
void Script::AnswerFile(const QString& path, const QString& filter) {
    files_.push_back(path);
    fileFilters_.push_back(filter);
}
void Script::OnModal(const QString& formName, std::function<int(QDialog*)> handler) {
    modals_.emplace_back(formName, std::move(handler));
}

std::vector<Shown> Script::Messages() const {
    std::vector<Shown> out;
    for (const auto& s : log_)
        if (s.kind == Shown::Message) out.push_back(s);
    return out;
}

// A queued answer is returned as it stands, without checking that the box has such a button.
int Script::NextAnswer(int buttons) {
    if (answers_.empty()) return FirstButtonResult(buttons);
    const int a = answers_.front();
    answers_.erase(answers_.begin());
    return a;
}

QString Script::NextFile(QString* filter) {
    // The filter is taken even when the caller wants none; otherwise an open dialog would leave
    // its filter behind for the next save dialog.
    const QString f = fileFilters_.isEmpty() ? QString() : fileFilters_.takeFirst();
    if (filter) *filter = f;
    return files_.isEmpty() ? QString() : files_.takeFirst();
}

std::optional<std::function<int(QDialog*)>> Script::TakeModal(const QString& formName) {
    for (auto it = modals_.begin(); it != modals_.end(); ++it) {
        // The first match in order of registration wins, so a handler with an empty name takes a
        // form ahead of a later one registered under that form's name.
        if (it->first.isEmpty() || it->first == formName) {
            // Moved out before the erase destroys the element. Being removed before it runs, a
            // handler serves one show and may itself open further forms.
            auto h = std::move(it->second);
            modals_.erase(it);
            return h;
        }
    }
    return std::nullopt;
}

}  // namespace ui
