#pragma once

// "The Best Of The Best": the fancier types the season and starts the run;
// the report of the qualifying birds is shown, printed or saved as text, and
// for 2012 and 2013 the entry files are made for sending in.

#include <QDialog>
#include <QStringList>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TfmTBOTB : public QDialog {
    Q_OBJECT
public:
    explicit TfmTBOTB(QWidget* parent = nullptr);

    void bbStartClick();
    void bbAfdrukkenClick();
    void bbOpslaanInsturenClick();
    void edJaarChange();
    void Afdrukken();

    const QStringList& Rapport() const { return rapport_; }

    QWidget* Panel1;
    QLineEdit* edJaar;
    QPushButton* bbStart;
    QPushButton* bbAfdrukken;
    QPushButton* bbOpslaanInsturen;
    QPlainTextEdit* RichEdit1;

private:
    QStringList rapport_;
};

extern TfmTBOTB* fmTBOTB;
