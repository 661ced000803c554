/*
 * Builds the small modal dialogs from one base that supplies the buttons, the grid, the caption
 * and access to the typed texts. Each derived constructor adds its edits through Regel, and the
 * order of those calls decides which text is the key and which the second value. A caller sets the
 * mode first, fills the edits if it wants to, shows the dialog and reads the texts after OK.
 */
#include "pigeons/forms/StamToevoegen.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "pigeons/StamLijst.h"
#include "platform/ui/Vorm.h"

TfmToevoegenDuifcode* fmToevoegenDuifcode = nullptr;
TfmToevoegenKleur* fmToevoegenKleur = nullptr;
TfmToevoegenLand* fmToevoegenLand = nullptr;
TfmToevoegenRas* fmToevoegenRas = nullptr;
TfmToevoegenAdres* fmToevoegenAdres = nullptr;

TfmToevoegenBasis::TfmToevoegenBasis(const QString& naam, const QString& kopToevoegen, const QString& kopBewerken,
                                     QWidget* parent)
    : QDialog(parent), kopToevoegen_(kopToevoegen), kopBewerken_(kopBewerken) {
    setObjectName(naam);
    setWindowTitle(kopToevoegen);
    setModal(true);

    // The grid is still empty here: the derived constructors fill it later through Regel, after it
    // has its place in the dialog's layout.
    rooster_ = new QGridLayout;
    rooster_->setColumnMinimumWidth(1, 170);
    bbOK = ui::Named<QPushButton>(this, QStringLiteral("bbOK"), QStringLiteral("OK"));
    bbOK->setDefault(true);
    bbAnnuleren = ui::Knop(this, QStringLiteral("bbAnnuleren"), QStringLiteral("Annuleren"));
    connect(bbOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(bbAnnuleren, &QPushButton::clicked, this, &QDialog::reject);

    auto* knoppen = new QHBoxLayout;
    knoppen->addStretch();
    knoppen->addWidget(bbOK);
    knoppen->addWidget(bbAnnuleren);
    auto* vorm = new QVBoxLayout(this);
    vorm->addLayout(rooster_);
    vorm->addStretch();
    vorm->addLayout(knoppen);
    // The dialog follows the size its contents ask for, so it grows with each line added later and
    // the user cannot resize it.
    vorm->setSizeConstraint(QLayout::SetFixedSize);
}

// Makes one labelled edit and appends it to edits_. The label's name comes from the edit's:
// "edKleur" loses its first two characters and becomes "lbKleur".
QLineEdit* TfmToevoegenBasis::Regel(const QString& naam, const QString& label, int lengte, QLabel** labelUit) {
    auto* l = ui::Named<QLabel>(this, QStringLiteral("lb") + naam.mid(2), label);
    auto* e = ui::Named<QLineEdit>(this, naam);
    e->setMaxLength(lengte);
    // Room for the widest text the field takes.
    e->setMinimumWidth(std::max(40, fontMetrics().horizontalAdvance(QString(lengte, QChar('W'))) * 2 / 3 + 12));
    l->setBuddy(e);
    // Read once before either widget is added, so label and edit share a new row below the
    // existing ones.
    const int rij = rooster_->rowCount();
    rooster_->addWidget(l, rij, 0);
    rooster_->addWidget(e, rij, 1, Qt::AlignLeft);
    edits_ << e;
    if (labelUit) *labelUit = l;
    return e;
}

// Only mode 0 empties the edits, so SetWaarden has to come after SetModus(0) or its texts are
// lost.
void TfmToevoegenBasis::SetModus(int modus) {
    modus_ = modus;
    setWindowTitle(modus == 1 ? kopBewerken_ : kopToevoegen_);
    if (modus == 0)
        for (QLineEdit* e : edits_) e->clear();
}

// The key is the edit of the first Regel call, so reordering those calls in a constructor changes
// what callers receive.
QString TfmToevoegenBasis::Sleutel() const { return edits_.isEmpty() ? QString() : edits_[0]->text(); }

QString TfmToevoegenBasis::Tweede() const { return edits_.size() > 1 ? edits_[1]->text() : QString(); }

// A value without an edit is ignored. An edit cuts text at its maximum length: "AB" in the
// one-character edDuifCode becomes "A".
void TfmToevoegenBasis::SetWaarden(const QString& sleutel, const QString& tweede) {
    if (!edits_.isEmpty()) edits_[0]->setText(sleutel);
    if (edits_.size() > 1) edits_[1]->setText(tweede);
}

void TfmToevoegenBasis::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!edits_.isEmpty()) {
        // The key is selected as a whole, so typing at once replaces it when an existing entry is
        // edited.
        edits_[0]->setFocus();
        edits_[0]->selectAll();
    }
}

TfmToevoegenDuifcode::TfmToevoegenDuifcode(QWidget* parent)
    : TfmToevoegenBasis(QStringLiteral("fmToevoegenDuifcode"), QStringLiteral("Toevoegen duifcode"),
                        QStringLiteral("Bewerken duifcode"), parent) {
    edDuifCode = Regel(QStringLiteral("edDuifCode"), QStringLiteral("Duifcode"), 1);
    edOmschrijving = Regel(QStringLiteral("edOmschrijving"), QStringLiteral("Omschrijving"), 15);
}

TfmToevoegenKleur::TfmToevoegenKleur(QWidget* parent)
    : TfmToevoegenBasis(QStringLiteral("fmToevoegenKleur"), QStringLiteral("Toevoegen kleur"),
                        QStringLiteral("Wijzigen kleur"), parent) {
    // No title-bar buttons: OK and Annuleren close it.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    edKleur = Regel(QStringLiteral("edKleur"), QStringLiteral("Kleur"), 20);
}

TfmToevoegenLand::TfmToevoegenLand(QWidget* parent)
    : TfmToevoegenBasis(QStringLiteral("fmToevoegenLand"), QStringLiteral("Toevoegen landcode"),
                        QStringLiteral("Wijzigen landcode"), parent) {
    edLandcode = Regel(QStringLiteral("edLandcode"), QStringLiteral("Landcode"), 5);
    edLandnaam = Regel(QStringLiteral("edLandnaam"), QStringLiteral("Landnaam"), 20);
}

TfmToevoegenRas::TfmToevoegenRas(QWidget* parent)
    : TfmToevoegenBasis(QStringLiteral("fmToevoegenRas"), QStringLiteral("Toevoegen ras"), QStringLiteral("Wijzigen ras"),
                        parent) {
    edRas = Regel(QStringLiteral("edRas"), QStringLiteral("Ras"), 20);
}

TfmToevoegenAdres::TfmToevoegenAdres(QWidget* parent)
    : TfmToevoegenBasis(QStringLiteral("fmToevoegenAdres"), QStringLiteral("Toevoegen aan adresboek"),
                        QStringLiteral("Toevoegen aan adresboek"), parent) {
    // Regel hands back the label as well, because SetSoort changes its text later.
    edNaam = Regel(QStringLiteral("edNaam"), QStringLiteral("Naam"), 20, &lbNaam);
}

void TfmToevoegenAdres::SetSoort(pigeons::AdresSoort soort) {
    soort_ = soort;
    const QString label = pigeons::AdresRolLabel(soort);
    if (!label.isEmpty()) lbNaam->setText(label);
    edNaam->clear();
}

// The name is emptied before the base selects it, so each showing starts blank, even after
// SetWaarden.
void TfmToevoegenAdres::showEvent(QShowEvent* e) {
    edNaam->clear();
    TfmToevoegenBasis::showEvent(e);
}
