#pragma once

// Controls bound to a field of a dataset through a data source: they show
// the current record's value and write what the user typed back into the
// field (putting the dataset in edit state on the first keystroke).

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QString>
#include <functional>

#include "platform/db/DataSource.h"

namespace db {
class Dataset;
class Field;
}  // namespace db

namespace ui {

// A field with an edit mask: the text it shows for a stored value ("" for an
// empty value) and the value stored for a typed edit text (an edit text
// without any typed position stores "", trailing blanks are dropped).
QString MaskedText(const QString& mask, const QString& value);
QString MaskedValue(const QString& mask, const QString& editText);

// The link between one control and one field.
class FieldLink {
public:
    FieldLink(std::function<void()> load, std::function<void()> save);
    ~FieldLink();
    FieldLink(const FieldLink&) = delete;
    FieldLink& operator=(const FieldLink&) = delete;

    void SetDataSource(db::DataSource* src);
    db::DataSource* DataSource() const { return src_; }
    void SetDataField(const QString& name);
    const QString& DataField() const { return fieldName_; }
    db::Field* Field() const;           // null when not bound or closed
    db::Dataset* DataSet() const;
    bool Editing() const;               // the dataset is in edit or insert state
    // The user changed the control: put the dataset in edit state.
    bool BeginEdit();
    void SetDirty(bool d) { dirty_ = d; }
    // Writes a pending edit of the control into the field.
    void WriteText(const QString& text);
    bool Dirty() const { return dirty_; }
    bool ReadOnly() const;

private:
    void OnEvent(db::DataEvent e, db::Field* f);
    std::function<void()> load_, save_;
    db::DataSource* src_ = nullptr;
    int listen_ = 0;
    QString fieldName_;
    bool dirty_ = false;
    bool loading_ = false;
};

class DBEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit DBEdit(QWidget* parent = nullptr);
    FieldLink& Link() { return link_; }
    void SetDataSource(db::DataSource* s) { link_.SetDataSource(s); }
    void SetDataField(const QString& f) { link_.SetDataField(f); }
    // Writes a pending edit into the field now.
    void UpdateField();
    // At most this many characters may be typed, even when the field is
    // wider (0: the field's width).
    void SetMaxTyped(int n);

protected:
    void focusOutEvent(QFocusEvent* e) override;

private:
    void Load();
    FieldLink link_;
    int maxTyped_ = 0;
    QString mask_;  // the field's edit mask in use, as text
};

class DBMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit DBMemo(QWidget* parent = nullptr);
    FieldLink& Link() { return link_; }
    void SetDataSource(db::DataSource* s) { link_.SetDataSource(s); }
    void SetDataField(const QString& f) { link_.SetDataField(f); }
    void UpdateField();

protected:
    void focusOutEvent(QFocusEvent* e) override;

private:
    void Load();
    FieldLink link_;
};

// An editable combo box whose text is the field's value.
class DBComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit DBComboBox(QWidget* parent = nullptr);
    FieldLink& Link() { return link_; }
    void SetDataSource(db::DataSource* s) { link_.SetDataSource(s); }
    void SetDataField(const QString& f) { link_.SetDataField(f); }
    void UpdateField();

private:
    void Load();
    FieldLink link_;
};

// A check box over a logical field, or a text field with the two values given.
class DBCheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit DBCheckBox(QWidget* parent = nullptr);
    FieldLink& Link() { return link_; }
    void SetDataSource(db::DataSource* s) { link_.SetDataSource(s); }
    void SetDataField(const QString& f) { link_.SetDataField(f); }
    QString valueChecked = QStringLiteral("True");
    QString valueUnchecked = QStringLiteral("False");

private:
    void Load();
    void Save();
    FieldLink link_;
};

// A read-only label showing the field's display text.
class DBText : public QLabel {
    Q_OBJECT
public:
    explicit DBText(QWidget* parent = nullptr);
    void SetDataSource(db::DataSource* s) { link_.SetDataSource(s); }
    void SetDataField(const QString& f) { link_.SetDataField(f); }

private:
    FieldLink link_;
};

}  // namespace ui
