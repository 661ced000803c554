#pragma once

// The rich-text editor of a memo field: the field holds the text as HTML;
// a plain text shows as it is, and RTF of older editions shows with its
// formatting (stored as HTML once edited). Editing puts the dataset in edit state and
// the HTML is written when the record is posted.

#include <QString>

#include "platform/ui/DataControls.h"

class QTextEdit;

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
