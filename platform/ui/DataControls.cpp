/*
 * Ties Qt input widgets and a label to one field of a dataset. Each control owns a FieldLink and
 * gives it a load callback and, except for the label, a save callback. Source events run the load;
 * a user's change goes through BeginEdit, which puts the dataset in edit mode and marks the link
 * dirty. Dirty text reaches the field when the control saves it or when the source sends
 * UpdateData. The loading_ flag keeps events raised during a load or a switch to edit mode from
 * starting another load.
 */
#include "platform/ui/DataControls.h"

#include "platform/db/Dataset.h"
#include "platform/ui/Dialogs.h"
#include "platform/text/EditMask.h"

#include <algorithm>

namespace ui {

QString MaskedText(const QString& mask, const QString& value) {
    return value.isEmpty() ? QString() : text::EditMask(mask).Format(value);
}

// An edit text the mask finds blank becomes an empty value. Otherwise trailing spaces are cut, so
// "12  " gives "12", while leading and inner spaces stay.
QString MaskedValue(const QString& mask, const QString& editText) {
    const text::EditMask m(mask);
    QString value = m.IsBlank(editText) ? QString() : m.Value(editText);
    while (value.endsWith(u' ')) value.chop(1);
    return value;
}

FieldLink::FieldLink(std::function<void()> load, std::function<void()> save)
    : load_(std::move(load)), save_(std::move(save)) {}

FieldLink::~FieldLink() {
    if (src_) src_->Unlisten(listen_);
}

void FieldLink::SetDataSource(db::DataSource* src) {
    if (src_) src_->Unlisten(listen_);
    src_ = src;
    listen_ = src_ ? src_->Listen([this](db::DataEvent e, db::Field* f) { OnEvent(e, f); }) : 0;
    // Text typed but not yet written is dropped, and the load then shows the new source's field.
    dirty_ = false;
    if (load_) load_();
}

void FieldLink::SetDataField(const QString& name) {
    fieldName_ = name;
    dirty_ = false;
    if (load_) load_();
}

db::Dataset* FieldLink::DataSet() const { return src_ ? src_->DataSet() : nullptr; }

db::Field* FieldLink::Field() const {
    db::Dataset* ds = DataSet();
    if (!ds || !ds->Active() || fieldName_.isEmpty()) return nullptr;
    return ds->FindField(fieldName_);
}

bool FieldLink::Editing() const {
    db::Dataset* ds = DataSet();
    return ds && ds->Editing();
}

// A missing field counts as read-only, so BeginEdit refuses while the dataset is closed or the
// field name is unknown.
bool FieldLink::ReadOnly() const {
    db::Field* f = Field();
    return !f || f->readOnly || f->IsCalculated();
}

void FieldLink::WriteText(const QString& text) {
    if (!dirty_) return;
    db::Field* f = Field();
    // Cleared before the write, so a nested save finds nothing pending. The text is also given up
    // when the dataset is no longer editing.
    dirty_ = false;
    if (!f || !Editing()) return;
    Guard([&] { f->SetAsString(text); });
}

bool FieldLink::BeginEdit() {
    db::Dataset* ds = DataSet();
    if (!ds || !ds->Active() || ReadOnly()) return false;
    if (!Editing()) {
        bool ok = false;
        Guard([&] {
            // Edit can raise events; with loading_ set, OnEvent does not reload the old value over
            // what the user has just typed.
            loading_ = true;
            ds->Edit();
            loading_ = false;
            ok = true;
        });
        // If Edit throws, the reset inside the lambda is skipped, so it is repeated here, and ok
        // is still false.
        loading_ = false;
        if (!ok) return false;
    }
    dirty_ = true;
    return true;
}

void FieldLink::OnEvent(db::DataEvent e, db::Field* f) {
    if (e == db::DataEvent::Detach) {
        src_ = nullptr;
        listen_ = 0;
        return;
    }
    // Handled ahead of the loading_ check, so pending text is saved even while a load is under
    // way.
    if (e == db::DataEvent::UpdateData) {
        if (dirty_ && save_) save_();
        return;
    }
    if (loading_) return;
    // A change to another field is ignored; a FieldChange without a field reloads.
    if (e == db::DataEvent::FieldChange && f && f->FieldName().compare(fieldName_, Qt::CaseInsensitive) != 0) return;
    // Entering edit mode must not wipe text being typed. Once the dataset has left it, the reload
    // below replaces that text.
    if (e == db::DataEvent::StateChange && dirty_ && Editing()) return;
    dirty_ = false;
    loading_ = true;
    if (load_) load_();
    loading_ = false;
}

// ---- DBEdit -------------------------------------------------------------------------

DBEdit::DBEdit(QWidget* parent)
    : QLineEdit(parent), link_([this] { Load(); }, [this] { UpdateField(); }) {
    // textEdited comes only from the user, not from setText. When editing is refused, Load puts
    // the field's text back.
    connect(this, &QLineEdit::textEdited, this, [this] {
        if (!link_.BeginEdit()) Load();
    });
    connect(this, &QLineEdit::returnPressed, this, [this] { UpdateField(); });
}

void DBEdit::Load() {
    db::Field* f = link_.Field();
    const QSignalBlocker block(this);
    if (!f) {
        clear();
        return;
    }
    // A field with an edit mask is typed through it: the line edit shows the
    // literals and blank positions, and the field stores the mask's value.
    if (f->editMask != mask_) {
        mask_ = f->editMask;
        setInputMask(mask_.isEmpty() ? QString() : text::EditMask(mask_).ToQtInputMask());
    }
    QString tekst;
    if (!mask_.isEmpty()) {
        tekst = text::EditMask(mask_).Format(f->AsString());
    } else {
        // A Text field of size 40 with maxTyped_ 10 takes 10 characters; without a size or a
        // typing limit the width is 32767.
        int width = f->DataType() == db::FieldType::Text && f->Size() > 0 ? f->Size() : 32767;
        if (maxTyped_ > 0) width = std::min(width, maxTyped_);
        setMaxLength(width);
        if (link_.Editing()) {
            tekst = f->EditText();
        } else {
            tekst = f->displayFormat.isEmpty() ? f->AsString() : f->DisplayText();
        }
    }
    setText(tekst);
    // A value shown from the field reads from its start, however narrow the
    // box (a photo's file name, a long remark); the edit the user is in
    // keeps the cursor at the end.
    if (!hasFocus()) setCursorPosition(0);
}

void DBEdit::UpdateField() {
    if (!mask_.isEmpty()) {
        // displayText keeps the mask's blank positions, which text() leaves out, so characters
        // stay in their places for the mask to read.
        link_.WriteText(MaskedValue(mask_, displayText()));
        return;
    }
    link_.WriteText(text());
}

void DBEdit::SetMaxTyped(int n) {
    maxTyped_ = n;
    Load();
}

void DBEdit::focusOutEvent(QFocusEvent* e) {
    UpdateField();
    QLineEdit::focusOutEvent(e);
}

// ---- DBMemo -------------------------------------------------------------------------

DBMemo::DBMemo(QWidget* parent) : QPlainTextEdit(parent), link_([this] { Load(); }, [this] { UpdateField(); }) {
    // Tab moves on to the next control, as in every edit of a form; a memo
    // takes no tab characters.
    setTabChangesFocus(true);
    // Unlike textEdited, textChanged also fires for setPlainText, so Load must block signals or
    // showing a record would start an edit.
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (signalsBlocked()) return;
        if (!link_.BeginEdit()) Load();
    });
}

void DBMemo::Load() {
    db::Field* f = link_.Field();
    const QSignalBlocker block(this);
    setPlainText(f ? f->AsString() : QString());
}

void DBMemo::UpdateField() { link_.WriteText(toPlainText()); }

void DBMemo::focusOutEvent(QFocusEvent* e) {
    UpdateField();
    QPlainTextEdit::focusOutEvent(e);
}

// ---- DBComboBox ---------------------------------------------------------------------

DBComboBox::DBComboBox(QWidget* parent) : QComboBox(parent), link_([this] { Load(); }, [this] { UpdateField(); }) {
    setEditable(true);
    connect(this, &QComboBox::currentTextChanged, this, [this] {
        if (signalsBlocked()) return;
        if (!link_.BeginEdit()) Load();
    });
    // A picked entry is written at once. Picking the one already shown changes no text, so it does
    // not mark the link dirty.
    connect(this, QOverload<int>::of(&QComboBox::activated), this, [this] { UpdateField(); });
}

void DBComboBox::Load() {
    db::Field* f = link_.Field();
    const QSignalBlocker block(this);
    const QString v = f ? f->AsString() : QString();
    // findText gives -1 for a value not in the list: an editable box still shows it as text, a
    // fixed list shows no selection.
    const int i = findText(v);
    if (isEditable()) setEditText(v);
    else setCurrentIndex(i);
    if (i >= 0 && !isEditable()) setCurrentIndex(i);
}

void DBComboBox::UpdateField() { link_.WriteText(currentText()); }

// ---- DBCheckBox ----------------------------------------------------------------------

DBCheckBox::DBCheckBox(QWidget* parent) : QCheckBox(parent), link_([this] { Load(); }, [this] { Save(); }) {
    // clicked is not emitted by setChecked, so only the user's click starts an edit, and the new
    // state is saved straight away.
    connect(this, &QCheckBox::clicked, this, [this] {
        if (!link_.BeginEdit()) {
            Load();
            return;
        }
        Save();
    });
}

void DBCheckBox::Load() {
    db::Field* f = link_.Field();
    const QSignalBlocker block(this);
    if (!f) {
        setChecked(false);
        return;
    }
    if (f->DataType() == db::FieldType::Logical) setChecked(f->AsBoolean());
    else setChecked(f->AsString().compare(valueChecked, Qt::CaseInsensitive) == 0);
}

void DBCheckBox::Save() {
    db::Field* f = link_.Field();
    // Save writes the field itself instead of through WriteText, so it must clear the dirty mark;
    // otherwise the next UpdateData would write again.
    link_.SetDirty(false);
    if (!f || !link_.Editing()) return;
    const bool on = isChecked();
    Guard([&] {
        if (f->DataType() == db::FieldType::Logical) f->SetAsBoolean(on);
        else f->SetAsString(on ? valueChecked : valueUnchecked);
    });
}

// ---- DBText ---------------------------------------------------------------------------

DBText::DBText(QWidget* parent)
    : QLabel(parent), link_([this] {
          // The label never calls BeginEdit, so its link is never dirty and needs no save
          // callback.
          db::Field* f = link_.Field();
          setText(f ? f->DisplayText() : QString());
      },
      nullptr) {}

}  // namespace ui
