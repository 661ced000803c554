/*
 * Builds the about box in two passes: first the widgets with their object names, then the texts
 * from the edition, the version functions and Info.cfg. The second pass finds labels by name
 * through Label(), so the names used there must match those given in the first. The nine lines of
 * the sales panel are made only when their texts are known. The box keeps no state beyond the
 * pointer to that panel.
 */
#include "core/forms/About.h"

#include "core/EditieMarkers.h"
#include "core/OverInfo.h"
#include "core/Versie.h"
#include "core/forms/Beelden.h"
#include "platform/ui/Vorm.h"

#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The sales panel's line labels from top to bottom (tops 21 to 157).
const char* const kRegelLabels[core::VerkoopPaneel::Regels] = {"Label6", "Label12", "Label7", "Label8", "Label2",
                                                              "Label3", "Label9", "Label10", "Label11"};

// The text can be selected with the mouse, so release or contact details can be copied out.
QLabel* MaakLabel(QWidget* parent, const char* name) {
    auto* label = ui::Named<QLabel>(parent, QString::fromLatin1(name));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

}  // namespace

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("Info"));
    setMinimumWidth(440);
    auto* kolom = new QVBoxLayout(this);

    QLabel* titel = MaakLabel(this, "Label4");
    QFont titelFont(QStringLiteral("Arial"));
    titelFont.setPixelSize(23);
    titelFont.setBold(true);
    titel->setFont(titelFont);
    QPalette rood = titel->palette();
    rood.setColor(QPalette::WindowText, QColor(0xc0, 0, 0));
    titel->setPalette(rood);
    kolom->addWidget(titel);

    auto* rij = new QHBoxLayout;
    auto* panel2 = ui::Named<QFrame>(this, QStringLiteral("Panel2"));
    panel2->setFrameShape(QFrame::Panel);
    panel2->setFrameShadow(QFrame::Sunken);
    auto* beeldRij = new QVBoxLayout(panel2);
    beeldRij->setContentsMargins(2, 2, 2, 2);
    QLabel* beeld = MaakLabel(panel2, "Image1");
    beeld->setPixmap(core::ProductBeeld(QSize(165, 141)));
    beeldRij->addWidget(beeld);
    rij->addWidget(panel2, 0, Qt::AlignTop);

    auto* panel3 = ui::Named<QFrame>(this, QStringLiteral("Panel3"));
    auto* product = new QVBoxLayout(panel3);
    product->setContentsMargins(8, 0, 0, 0);
    for (const char* name : {"lbProductName", "lbVersion", "lbLandVersie", "lbProducent", "lbAuteur"})
        product->addWidget(MaakLabel(panel3, name));
    product->addStretch();
    rij->addWidget(panel3, 1);
    kolom->addLayout(rij);

    // Sales and information: a heading and nine lines at fixed places.
    pnVerkoopEnInfo_ = ui::Named<QFrame>(this, QStringLiteral("pnVerkoopEnInfo"));
    // Fits the line places set below: the last line starts at 157 and is 17 high, so it ends at
    // 174.
    pnVerkoopEnInfo_->setFixedHeight(176);
    static_cast<QFrame*>(pnVerkoopEnInfo_)->setFrameShape(QFrame::StyledPanel);
    // This panel has no layout, so its labels keep the geometry they are given by hand.
    MaakLabel(pnVerkoopEnInfo_, "Label5")->setGeometry(8, 4, 400, 17);
    kolom->addWidget(pnVerkoopEnInfo_);

    auto* knoppen = new QDialogButtonBox(this);
    QPushButton* ok = knoppen->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("OKButton"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    kolom->addWidget(knoppen);

    // The texts.
    const Edition edition = core::CurrentEdition();
    // The edition picks the code page that is passed along for reading the file.
    const core::OverInfo info = core::LeesOverInfo(QStringLiteral("Info.cfg"), EditionCodePage(edition));
    Label("lbLandVersie")->setText(IsBelgian(edition) ? QStringLiteral("(Belgi\u00eb)") : QString());
    // Replaces the Info title set when the box was built.
    setWindowTitle(core::ProductNaam());
    titel->setText(core::ProductRegel());
    Label("lbProductName")->setText(core::ProductRegel());
    Label("lbVersion")->setText(core::ReleaseTekst());
    QStringList producent{QStringLiteral("Producent")};
    producent += info.producent;
    Label("lbProducent")->setText(producent.join(u'\n'));
    QStringList auteurs{QStringLiteral("Auteurs:")};
    auteurs += info.auteurs;
    Label("lbAuteur")->setText(auteurs.join(u'\n'));

    const core::VerkoopPaneel verkoop = core::BepaalVerkoopPaneel(edition, info);
    pnVerkoopEnInfo_->setVisible(verkoop.zichtbaar);
    Label("Label5")->setText(verkoop.kop);
    for (int i = 0; i < core::VerkoopPaneel::Regels; ++i) {
        QLabel* label = MaakLabel(pnVerkoopEnInfo_, kRegelLabels[i]);
        // Line i starts at 4 + 17 * (i + 1): the first at 21, the ninth at 157.
        int top = 4 + 17 * (i + 1);
        // With this flag the last four lines move up one place: i = 5 goes from 106 to 89, which
        // is also the place of i = 4.
        if (verkoop.laatsteVierOmhoog && i >= core::VerkoopPaneel::Regels - 4) top -= 17;
        label->setGeometry(8, top, 400, 17);
        label->setText(verkoop.regels[i]);
    }
}

// Searches all levels below the box; an unknown name gives null, so the constructor may only ask
// for labels it has already made.
QLabel* TAboutBox::Label(const QString& name) const { return findChild<QLabel*>(name); }
