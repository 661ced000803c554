#pragma once

// The rich-text editor of a memo field: the field holds the text as HTML;
// a plain text shows as it is, and RTF of older editions shows with its
// formatting (stored as HTML once edited). Editing puts the dataset in edit state and
// the HTML is written when the record is posted.

#include <QString>
#include <QTextEdit>

#include "platform/ui/DataControls.h"

// A text edit with the keys of a rich edit control: Ctrl+B, Ctrl+I and
// Ctrl+U switch bold, italic and underline of the selection (or of what is
// typed next); Ctrl+L, Ctrl+E, Ctrl+R and Ctrl+J align the paragraphs left,
// centred, right and justified. Pasted text keeps its formatting, also
// when the clipboard offers it only as RTF.
class TRijkeEdit : public QTextEdit {
    Q_OBJECT
public:
    explicit TRijkeEdit(QWidget* parent = nullptr);

    // The formatting a key gives; false for a key that is not one of them.
    static bool IsOpmaakToets(const QKeyEvent* e);
    bool Opmaak(const QKeyEvent* e);

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool canInsertFromMimeData(const QMimeData* bron) const override;
    void insertFromMimeData(const QMimeData* bron) override;
};

class TRijkeTekstLink {
public:
    explicit TRijkeTekstLink(QTextEdit* edit);
    void SetDataSource(db::DataSource* s) { link_.SetDataSource(s); }
    void SetDataField(const QString& f) { link_.SetDataField(f); }
    void Laad();
    void Bewaar();

private:
    QTextEdit* edit_;
    ui::FieldLink link_;
};
