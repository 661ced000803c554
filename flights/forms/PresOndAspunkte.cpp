/*
 * Recalculates the ace points from one button click: flights::BerekenAlleAspunten does the work
 * and reports back through a callback that shows the flight and ring in the two labels.
 */
#include "flights/forms/PresOndAspunkte.h"

#include <QLabel>
#include <QVBoxLayout>

#include "flights/PresOndLogica.h"
#include "flights/forms/VluchtenVormHulp.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Vorm.h"

TfmBerekenenAspunkte* fmBerekenenAspunkte = nullptr;

TfmBerekenenAspunkte::TfmBerekenenAspunkte(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmBerekenenAspunkte"));
    setWindowTitle(QStringLiteral("Berechnen Aspunkte"));
    Label1 = ui::Named<QLabel>(this, QStringLiteral("Label1"));
    Label2 = ui::Named<QLabel>(this, QStringLiteral("Label2"));
    bbStartBerekenen = ui::Knop(this, "bbStartBerekenen", "Berechnen Aspunkte");
    auto* vorm = new QVBoxLayout(this);
    vorm->addWidget(Label1);
    vorm->addWidget(Label2);
    vorm->addStretch();
    vorm->addWidget(bbStartBerekenen);
    resize(360, 140);
    connect(bbStartBerekenen, &QPushButton::clicked, this, [this] { ui::Guard([this] { bbStartBerekenenClick(); }); });
}

// The inner block ends the life of zandloper before the message box opens.
void TfmBerekenenAspunkte::bbStartBerekenenClick() {
    {
        ui::Zandloper zandloper;
        flights::BerekenAlleAspunten([this](const QString& vlucht, const QString& ring) {
            // An empty vlucht or ring leaves its label as it was. repaint() draws at once, because
            // the event loop waits while this handler runs.
            if (!vlucht.isEmpty()) {
                Label1->setText(vlucht);
                Label1->repaint();
            }
            if (!ring.isEmpty()) Label2->setText(ring);
        });
    }
    ui::ShowMessage(QStringLiteral("Berechnen Aspunkte vollendet"));
    accept();
}
