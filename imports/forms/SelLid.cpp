/*
 * Builds a modal dialog with a list above an OK button. The button and a double click on an entry
 * both accept it, leaving the choice as the current row of ListBox1. The global pointer starts
 * null, so the form must be created before a caller uses it.
 */
#include "imports/forms/SelLid.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/ui/Vorm.h"

TfmSelLid* fmSelLid = nullptr;

TfmSelLid::TfmSelLid(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmSelLid"));
    setWindowTitle(QStringLiteral("Selektiere Zuchter"));
    setModal(true);
    ListBox1 = ui::Named<QListWidget>(this, QStringLiteral("ListBox1"));
    Panel1 = ui::Named<QWidget>(this, QStringLiteral("Panel1"));
    BitBtn1 = ui::Named<QPushButton>(Panel1, QStringLiteral("BitBtn1"), QStringLiteral("OK"));
    BitBtn1->setDefault(true);
    auto* p = new QHBoxLayout(Panel1);
    p->addStretch();
    p->addWidget(BitBtn1);
    auto* v = new QVBoxLayout(this);
    v->addWidget(ListBox1, 1);
    v->addWidget(Panel1);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    resize(360, 300);
}
