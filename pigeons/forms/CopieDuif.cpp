/*
 * Builds a small dialog that shows a bird's ring and asks for the ring to copy it to. The caller
 * fills it with SetDuif before showing it; OK passes through OKClick, which closes the dialog as
 * accepted only when a ring is typed. The copying itself is not done here: the caller takes the
 * target from the edits.
 */
#include "pigeons/forms/CopieDuif.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "platform/ui/Dialogs.h"
#include "platform/ui/Vorm.h"

TfmCopieDuif* fmCopieDuif = nullptr;

namespace {

QLineEdit* RingEdit(QWidget* parent, const char* name, int maxLength, int breedte, bool alleenLezen) {
    auto* e = ui::Named<QLineEdit>(parent, name);
    e->setMaxLength(maxLength);
    e->setFixedWidth(breedte);
    e->setReadOnly(alleenLezen);
    // A read-only edit can still take the focus, so the source edits are disabled as well and the
    // Tab key passes them by.
    e->setEnabled(!alleenLezen);
    return e;
}

QGroupBox* Groep(QWidget* parent, const char* name, const QString& label, QLineEdit* organ, QLineEdit* jaar,
                 QLineEdit* ring) {
    auto* g = ui::Named<QGroupBox>(parent, name, QStringLiteral("Ringnummer"));
    auto* l = new QVBoxLayout(g);
    l->addWidget(new QLabel(label, g));
    auto* rij = new QHBoxLayout;
    for (QLineEdit* e : {organ, jaar, ring}) {
        // The edits are made as children of the dialog and move into the group box here, which
        // then owns them. They must exist before Groep is called.
        e->setParent(g);
        rij->addWidget(e);
    }
    rij->addStretch();
    l->addLayout(rij);
    return g;
}

}  // namespace

TfmCopieDuif::TfmCopieDuif(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmCopieDuif"));
    setWindowTitle(QStringLiteral("Duif copiëren"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(368, 283);

    edVanOrgan = RingEdit(this, "edVanOrgan", 5, 60, true);
    edVanJaar = RingEdit(this, "edVanJaar", 4, 50, true);
    edVanRing = RingEdit(this, "edVanRing", 7, 80, true);
    edNaarOrgan = RingEdit(this, "edNaarOrgan", 5, 60, false);
    edNaarJaar = RingEdit(this, "edNaarJaar", 4, 50, false);
    edNaarRing = RingEdit(this, "edNaarRing", 7, 80, false);
    gbVan = Groep(this, "gbVan", QStringLiteral("Ringnummer"), edVanOrgan, edVanJaar, edVanRing);
    gbNaar = Groep(this, "gbNaar", QStringLiteral("Copiëren naar"), edNaarOrgan, edNaarJaar, edNaarRing);

    bbOK = ui::Named<QPushButton>(this, QStringLiteral("bbOK"), QStringLiteral("OK"));
    // As the default button, OK also answers the Enter key, so that key goes through the same ring
    // check.
    bbOK->setDefault(true);
    bbAnnuleren = ui::Knop(this, QStringLiteral("bbAnnuleren"), QStringLiteral("Annuleren"));

    auto* knoppen = new QHBoxLayout;
    knoppen->addStretch();
    knoppen->addWidget(bbOK);
    knoppen->addWidget(bbAnnuleren);
    auto* l = new QVBoxLayout(this);
    l->addWidget(gbVan);
    l->addWidget(gbNaar);
    l->addStretch();
    l->addLayout(knoppen);

    // OK is connected to OKClick rather than to accept, or an empty ring would close the dialog as
    // accepted.
    connect(bbOK, &QPushButton::clicked, this, [this] { ui::Guard([this] { OKClick(); }); });
    connect(bbAnnuleren, &QPushButton::clicked, this, &QDialog::reject);
}

void TfmCopieDuif::SetDuif(const QString& jaar, const QString& organ, const QString& ring) {
    edVanJaar->setText(jaar);
    edVanOrgan->setText(organ);
    edVanRing->setText(ring);
    edNaarOrgan->setText(organ);
    edNaarJaar->setText(jaar);
    // Organisation and year start as those of the source, but the ring is emptied so that the user
    // has to type one and a value from an earlier use does not stay.
    edNaarRing->clear();
}

void TfmCopieDuif::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Spontaneous show events come from the window system, for example on restoring a minimised
    // window; the focus then stays where the user left it.
    if (!e->spontaneous()) edNaarRing->setFocus();
}

void TfmCopieDuif::OKClick() {
    if (edNaarRing->text().trimmed().isEmpty()) {
        ui::Warning(QStringLiteral("Ongeldig ringnummer"));
        edNaarRing->setFocus();
        return;
    }
    accept();
}
