/*
 * Shows text handed over by a caller in one shared, editable window and prints it on request. The
 * text lives only in the edit control: Toon puts it in, and PrintLijst reads it back, so changes
 * typed by the user are printed too.
 */
#include "lists/forms/LijstenScherm.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "lists/Lijsten.h"
#include "lists/forms/LijstVormHulp.h"
#include "platform/print/Fonts.h"
#include "platform/print/Printer.h"
#include "platform/ui/Vorm.h"

TfmLijstenScherm* fmLijstenScherm = nullptr;

TfmLijstenScherm::TfmLijstenScherm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmLijstenScherm"));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    resize(900, 650);
    setWindowState(Qt::WindowMaximized);
    Panel1 = ui::Named<QWidget>(this, QStringLiteral("Panel1"));
    Panel1->setFixedHeight(41);
    bbAfdrukken = ui::Knop(Panel1, QStringLiteral("bbAfdrukken"), QStringLiteral("Afdrukken"));
    auto* knoppen = new QHBoxLayout(Panel1);
    knoppen->addWidget(bbAfdrukken);
    knoppen->addStretch();
    RichEdit1 = ui::Named<QPlainTextEdit>(this, QStringLiteral("RichEdit1"));
    RichEdit1->setFont(print::MakeFont({QStringLiteral("Courier New"), 10}));
    RichEdit1->setLineWrapMode(QPlainTextEdit::NoWrap);
    RichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    RichEdit1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* vorm = new QVBoxLayout(this);
    vorm->setContentsMargins(0, 0, 0, 0);
    vorm->addWidget(Panel1);
    vorm->addWidget(RichEdit1, 1);
    lists::BijKlik(bbAfdrukken, this, [this] { bbAfdrukkenClick(); });
}

// Sets caption, text and button on each call, because the window is reused and would otherwise
// keep those of the previous caller. The new text replaces the old, including what the user typed.
void TfmLijstenScherm::Toon(const QString& caption, const QString& tekst, bool afdrukken) {
    setWindowTitle(caption);
    RichEdit1->setPlainText(tekst);
    bbAfdrukken->setVisible(afdrukken);
    ui::ShowModal(this);
}

// Cancelling the print dialog prints nothing and leaves the text in the window as it is.
void TfmLijstenScherm::bbAfdrukkenClick() {
    if (lists::PrintDialoog(25)) PrintLijst();
}

void TfmLijstenScherm::PrintLijst() {
    ui::Zandloper zandloper;
    // TekstRegels turns the text of the control into the lines that PrintLijst of lists takes.
    lists::PrintLijst(print::Printer(), lists::TekstRegels(RichEdit1->toPlainText()));
}
