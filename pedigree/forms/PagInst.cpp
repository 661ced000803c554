/*
 * Edits four page values, which all methods address by the same index: 0 and 1 are the top and
 * left margin in cm, 2 and 3 the width and height in percent. Waarde gives a reference into the
 * set that Waarden picks, so Spin and EditExit change that set directly. After a change
 * ToonWaarden writes all four texts anew from the values.
 */
#include "pedigree/forms/PagInst.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <stdexcept>

#include "platform/ui/Dialogs.h"
#include "platform/ui/Vorm.h"

TfmPagInst* fmPagInst = nullptr;

using namespace pedigree;

TfmPagInst::TfmPagInst(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmPagInst"));
    setWindowTitle(QStringLiteral("Pagina-instelling"));
    auto* hoofd = new QVBoxLayout(this);
    QLineEdit** edits[] = {&edBMarge, &edLMarge, &edXCorPerc, &edYCorPerc};
    QToolButton** op[] = {&sbBMargeUp, &sbLMargeUp, &sbXCorPercUp, &sbYCorPercUp};
    QToolButton** neer[] = {&sbBMargeDown, &sbLMargeDown, &sbXCorPercDown, &sbYCorPercDown};
    const char* namen[] = {"BMarge", "LMarge", "XCorPerc", "YCorPerc"};
    const char* labels[] = {"Boven (in cm)", "Links (in cm)", "Breedte (in %)", "Hoogte (in %)"};
    QGroupBox* groepen[] = {new QGroupBox(QStringLiteral("Marges"), this),
                            new QGroupBox(QStringLiteral("Wijzigen grootte vakken"), this)};
    groepen[0]->setObjectName(QStringLiteral("gbMarges"));
    groepen[1]->setObjectName(QStringLiteral("gbGrootte"));
    QGridLayout* lay[] = {new QGridLayout(groepen[0]), new QGridLayout(groepen[1])};
    // i / 2 picks the group and i % 2 the row in it: index 3, YCorPerc, lands in the second group
    // on the second row. The arrays above must keep the index order of Waarde and Edit.
    for (int i = 0; i < 4; ++i) {
        QWidget* g = groepen[i / 2];
        QGridLayout* l = lay[i / 2];
        const int r = i % 2;
        l->addWidget(new QLabel(QLatin1String(labels[i]), g), r, 0);
        auto* ed = ui::Named<QLineEdit>(g, QStringLiteral("ed") + QLatin1String(namen[i]));
        ed->setFixedWidth(60);
        *edits[i] = ed;
        l->addWidget(ed, r, 1);
        auto* spin = ui::Named<QWidget>(g, QStringLiteral("sb") + QLatin1String(namen[i]));
        auto* sl = new QVBoxLayout(spin);
        sl->setContentsMargins(0, 0, 0, 0);
        sl->setSpacing(0);
        auto* up = new QToolButton(spin);
        up->setArrowType(Qt::UpArrow);
        up->setObjectName(spin->objectName() + QStringLiteral("Up"));
        up->setFixedSize(16, 11);
        auto* down = new QToolButton(spin);
        down->setArrowType(Qt::DownArrow);
        down->setObjectName(spin->objectName() + QStringLiteral("Down"));
        down->setFixedSize(16, 11);
        sl->addWidget(up);
        sl->addWidget(down);
        *op[i] = up;
        *neer[i] = down;
        l->addWidget(spin, r, 2);
        connect(up, &QToolButton::clicked, this, [this, i] { ui::Guard([this, i] { Spin(i, 1); }); });
        connect(down, &QToolButton::clicked, this, [this, i] { ui::Guard([this, i] { Spin(i, -1); }); });
        connect(ed, &QLineEdit::editingFinished, this, [this, i] { ui::Guard([this, i] { EditExit(i); }); });
    }
    hoofd->addWidget(groepen[0]);
    hoofd->addWidget(groepen[1]);
    BitBtn1 = ui::Knop(this, QStringLiteral("BitBtn1"), QStringLiteral("OK"));
    hoofd->addWidget(BitBtn1, 0, Qt::AlignRight);
    // Only closes the window: spin buttons and edits have already written their values by then.
    connect(BitBtn1, &QPushButton::clicked, this, [this] { done(1); });
}

// Falls back on the window's own set when Bron is empty or returns null. Bron is asked on each
// call, so another set takes effect at once.
PagInstWaarden& TfmPagInst::Waarden() {
    PagInstWaarden* w = Bron ? Bron() : nullptr;
    return w ? *w : eigen_;
}

double& TfmPagInst::Waarde(int welke) {
    PagInstWaarden& w = Waarden();
    switch (welke) {
        case 0: return w.bMarge;
        case 1: return w.lMarge;
        case 2: return w.xCorPerc;
        default: return w.yCorPerc;
    }
}

QLineEdit* TfmPagInst::Edit(int welke) const {
    QLineEdit* const e[] = {edBMarge, edLMarge, edXCorPerc, edYCorPerc};
    return e[std::clamp(welke, 0, 3)];
}

void TfmPagInst::ToonWaarden() {
    for (int i = 0; i < 4; ++i) Edit(i)->setText(i < 2 ? MargeTekst(Waarde(i)) : PercTekst(Waarde(i)));
}

// The values may have changed elsewhere since the last showing, so the texts are refreshed each
// time.
void TfmPagInst::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    ToonWaarden();
}

// richting is 1 or -1. The step starts from the stored value, not from the text in the edit.
void TfmPagInst::Spin(int welke, int richting) {
    double& w = Waarde(welke);
    w = welke < 2 ? MargeStap(w, richting) : PercStap(w, richting);
    ToonWaarden();
}

// Text that is no number leaves the value alone: the old texts are put back before the throw,
// since nothing after it runs. Out of range gives a message, but r.waarde is still stored, so the
// check function decides what remains.
void TfmPagInst::EditExit(int welke) {
    double& w = Waarde(welke);
    const bool marge = welke < 2;
    const Invoer r = marge ? ControleerMarge(Edit(welke)->text(), w) : ControleerPerc(Edit(welke)->text(), w);
    if (r.uitkomst == Invoer::GeenGetal) {
        ToonWaarden();
        throw std::runtime_error("Ongeldige waarde");
    }
    if (r.uitkomst == Invoer::BuitenBereik)
        ui::ShowMessage(marge ? QStringLiteral("Waarde moet liggen tussen 0 en 10 cm")
                              : QStringLiteral("Waarde moet liggen tussen 90 en 110%"));
    w = r.waarde;
    ToonWaarden();
}
