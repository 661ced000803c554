/*
 * Shows the collected notes as read-only text and has them printed. The form keeps no notes
 * itself: at each showing it asks FrmSchermStam for the text, and the print button leaves the
 * printing to FrmSchermStam too.
 */
#include "pedigree/forms/PrevNot.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

#include "pedigree/forms/SchermStam.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Vorm.h"

TfmPreviewNotities* fmPreviewNotities = nullptr;

TfmPreviewNotities::TfmPreviewNotities(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmPreviewNotities"));
    setWindowTitle(QStringLiteral("Notities"));
    Panel1 = ui::Named<QWidget>(this, QStringLiteral("Panel1"));
    auto* knoppen = new QHBoxLayout(Panel1);
    bbAfdrukken = ui::Knop(Panel1, QStringLiteral("bbAfdrukken"), QStringLiteral("Afdrukken"));
    knoppen->addWidget(bbAfdrukken);
    knoppen->addStretch();
    RichEdit1 = ui::Named<QTextEdit>(this, QStringLiteral("RichEdit1"));
    RichEdit1->setReadOnly(true);
    RichEdit1->setLineWrapMode(QTextEdit::NoWrap);
    RichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* hoofd = new QVBoxLayout(this);
    hoofd->addWidget(Panel1);
    hoofd->addWidget(RichEdit1, 1);
    resize(640, 480);
    connect(bbAfdrukken, &QPushButton::clicked, this, [this] { ui::Guard([this] { bbAfdrukkenClick(); }); });
}

void TfmPreviewNotities::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Asked for anew at each showing, so a reused window does not keep the previous notes; without
    // FrmSchermStam the text is empty.
    RichEdit1->setPlainText(FrmSchermStam ? FrmSchermStam->GetNotitiesTekst() : QString());
}

void TfmPreviewNotities::bbAfdrukkenClick() {
    if (FrmSchermStam) FrmSchermStam->PrintNotities();
    // Closes with 1, equal to QDialog::Accepted, also when there was no FrmSchermStam to print.
    done(1);
}
