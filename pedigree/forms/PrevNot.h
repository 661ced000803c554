#pragma once

// PrevNot: TfmPreviewNotities, the notes window of the pedigree preview.
// It shows the notes collected while the previewed pedigree was drawn and
// prints them as a job of their own.

#include <QDialog>

class QPushButton;
class QTextEdit;
class QWidget;

class TfmPreviewNotities : public QDialog {
    Q_OBJECT
public:
    explicit TfmPreviewNotities(QWidget* parent = nullptr);

    void bbAfdrukkenClick();

    QWidget* Panel1;
    QPushButton* bbAfdrukken;
    QTextEdit* RichEdit1;

protected:
    void showEvent(QShowEvent* e) override;
};

extern TfmPreviewNotities* fmPreviewNotities;
