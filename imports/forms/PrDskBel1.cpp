/*
 * Reads a Bricon clock file, lets the user couple its flights to flights already in the database,
 * and imports the coupled ones. LeesBestand parses the file into Bestand and fills the slots,
 * KiesVlucht stores the chosen flight's date and code under the slot number, and
 * bbStartToevoegenClick gathers the coupled slots for ImporteerBricon. The slot arrays share one
 * index, 1 to kVakken, with element 0 unused. The text in edVluchtID tells whether a slot holds a
 * file flight, the text in edLossing whether it takes part in the import.
 */
#include "imports/forms/PrDskBel1.h"

#include <QCheckBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include "core/EditionType.h"
#include "core/Settings.h"
#include "core/Unit3.h"
#include "core/forms/hoofmenu.h"
#include "flights/forms/VluOndZoek.h"
#include "imports/BriconImport.h"
#include "imports/forms/ImportVorm.h"
#include "platform/shell/Shell.h"
#include "platform/text/Format.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Vorm.h"

using namespace imports;

TfmPrDskBel1* fmPrDskBel1 = nullptr;

TfmPrDskBel1::TfmPrDskBel1(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmPrDskBel1"));
    setWindowTitle(QStringLiteral("Toevoegen prestatiebestand") + QStringLiteral(" Bricon"));
    setModal(true);

    auto* Panel1 = ui::Named<QWidget>(this, QStringLiteral("Panel1"));
    bbOpenBestand = ui::Knop(Panel1, QStringLiteral("bbOpenBestand"), QStringLiteral("Bricon ") + QStringLiteral("&Bestand"));
    auto* p = new QHBoxLayout(Panel1);
    p->addWidget(bbOpenBestand);
    p->addStretch();

    auto* g = new QGridLayout;
    g->addWidget(ui::Label(this, QStringLiteral("Vluchten") + QStringLiteral(" Bricon"), QStringLiteral("lbVluchtenBricon")), 0, 0);
    g->addWidget(ui::Label(this, QStringLiteral("Inkorfdatum"), QStringLiteral("lbInkorfdatum")), 0, 1);
    const char* cats[] = {"O", "X", "J", "D"};
    for (int c = 0; c < 4; ++c)
        g->addWidget(ui::Label(this, QString::fromLatin1(cats[c]), QStringLiteral("Label%1").arg(c + 1)), 0, 2 + c, Qt::AlignHCenter);
    g->addWidget(ui::Label(this, QStringLiteral("--> ") + QStringLiteral("Vluchten") + u' ' + QStringLiteral("Veldrinax"),
                           QStringLiteral("lbVluchtenVeldrinax")),
                 0, 6);
    // setText is cut off at the maximum length even in a read-only field, so the limit is set wide
    // after ui::Edit was given 0.
    auto alleenLezen = [this](const QString& naam) {
        QLineEdit* ed = ui::Edit(this, naam, 0);
        ed->setMaxLength(32767);
        ed->setReadOnly(true);
        return ed;
    };
    auto vak = [this](const QString& naam) { return ui::Named<QCheckBox>(this, naam); };
    // Slot n stands in grid row n, as row 0 holds the column heads.
    for (int n = 1; n <= kVakken; ++n) {
        const size_t i = size_t(n);
        edVluchtID[i] = alleenLezen(QStringLiteral("edVluchtID%1").arg(n));
        edInkorfdatum[i] = alleenLezen(QStringLiteral("edInkorfdatum%1").arg(n));
        cbCatO[i] = vak(QStringLiteral("cbCatO%1").arg(n));
        cbCatX[i] = vak(QStringLiteral("cbCatX%1").arg(n));
        cbCatJ[i] = vak(QStringLiteral("cbCatJ%1").arg(n));
        cbCatD[i] = vak(QStringLiteral("cbCatD%1").arg(n));
        edLossing[i] = alleenLezen(QStringLiteral("edLossing%1").arg(n));
        edLossing[i]->setMinimumWidth(ui::Breedte(220, edLossing[i]));
        // QLineEdit has no clicked signal, so the filter is what lets a click in the field open
        // the flight choice, just as the button does.
        edLossing[i]->installEventFilter(this);
        bbZoekVlucht[i] = ui::Knop(this, QStringLiteral("bbZoekVlucht%1").arg(n), QStringLiteral("..."));
        g->addWidget(edVluchtID[i], n, 0);
        g->addWidget(edInkorfdatum[i], n, 1);
        g->addWidget(cbCatO[i], n, 2, Qt::AlignHCenter);
        g->addWidget(cbCatX[i], n, 3, Qt::AlignHCenter);
        g->addWidget(cbCatJ[i], n, 4, Qt::AlignHCenter);
        g->addWidget(cbCatD[i], n, 5, Qt::AlignHCenter);
        g->addWidget(edLossing[i], n, 6);
        g->addWidget(bbZoekVlucht[i], n, 7);
        // The result goes into the field unchecked: when no flight is chosen KiesVlucht returns an
        // empty text, which clears the field and so takes the slot out of the import.
        connect(bbZoekVlucht[i], &QPushButton::clicked, this, [this, n] {
            ui::Guard([this, n] { edLossing[size_t(n)]->setText(KiesVlucht(n)); });
        });
    }
    bbStartToevoegen = ui::Knop(this, QStringLiteral("bbStartToevoegen"), QStringLiteral("Start toevoegen"));
    StatusBar1 = MaakStatusBalk(this, 1, 150, panelen);

    auto* v = new QVBoxLayout(this);
    v->addWidget(Panel1);
    v->addLayout(g);
    auto* onder = new QHBoxLayout;
    onder->addStretch();
    onder->addWidget(bbStartToevoegen);
    v->addLayout(onder);
    v->addWidget(StatusBar1);

    connect(bbOpenBestand, &QPushButton::clicked, this, [this] { ui::Guard([this] { bbOpenBestandClick(); }); });
    connect(bbStartToevoegen, &QPushButton::clicked, this, [this] { ui::Guard([this] { bbStartToevoegenClick(); }); });
    // No file has been read yet, so this hides the flight field and button of the slots.
    ZetZichtbaarheid();
}

// The form is kept between uses, so the visibility is worked out again whenever its window becomes
// active, also on return from a dialog.
bool TfmPrDskBel1::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate) ZetZichtbaarheid();
    return QDialog::event(e);
}

// Acts on the release of whichever mouse button. Returning true keeps the event from the line edit
// itself; other objects and events go on to QDialog.
bool TfmPrDskBel1::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::MouseButtonRelease)
        for (int n = 1; n <= kVakken; ++n)
            if (o == edLossing[size_t(n)]) {
                ui::Guard([this, n] { edLossing[size_t(n)]->setText(KiesVlucht(n)); });
                return true;
            }
    return QDialog::eventFilter(o, e);
}

void TfmPrDskBel1::bbOpenBestandClick() {
    shell::RestoreStartFolder();
    // The dialog opens in the subfolder Bricon of the start folder if that exists, otherwise in
    // the start folder itself.
    const QString bricon = QDir(shell::StartFolder()).filePath(QStringLiteral("Bricon"));
    const QString map = QFileInfo(bricon).isDir() ? bricon : shell::StartFolder();
    const QString naam = ui::GetOpenFileName(this, QString(), map, QStringLiteral("*.rdo (*.rdo)"));
    // An empty name means the dialog was cancelled; the slots then keep what an earlier file put
    // there.
    if (!naam.isEmpty()) LeesBestand(naam);
    shell::RestoreStartFolder();
}

// Clears the slots before reading, so a file with fewer flights leaves nothing behind from the
// previous one, and a read that throws leaves empty slots rather than old couplings.
void TfmPrDskBel1::LeesBestand(const QString& bestandsnaam) {
    for (int n = 1; n <= kVakken; ++n) {
        edVluchtID[size_t(n)]->clear();
        edInkorfdatum[size_t(n)]->clear();
        edLossing[size_t(n)]->clear();
    }
    SlotVluchtdatum.fill(QString());
    datums_.fill(QDate());
    SlotVluchtcode.fill(QString());
    {
        ui::Zandloper zandloper;
        Bestand.Lees(bestandsnaam, EditionCodePage(core::CurrentEdition()));
    }
    // The file's season goes into the setting under TfmZoekVlu's key; with "0000" the setting
    // keeps its old value.
    if (Bestand.Seizoen() != u"0000")
        if (TSettingsFile* s = core::Instellingen()) s->WriteString(QString::fromLatin1(TfmZoekVlu::JaarSleutel), Bestand.Seizoen());
    const QStringList& timers = Bestand.Timers();
    // Slots count from 1 and timers from 0, so slot 1 takes timers[0]. With three timers slots 4
    // to 9 stay empty; with twelve the last three are not shown.
    for (int n = 1; n <= kVakken && n <= timers.size(); ++n) {
        const TBriconVluchtRecord t(timers[n - 1]);
        edVluchtID[size_t(n)]->setText(t.VluchtID());
        edInkorfdatum[size_t(n)]->setText(t.Inkorfdatum());
    }
    ZetZichtbaarheid();
}

// A slot's flight field and button show only while edVluchtID has text, so a flight cannot be
// picked for a slot the file did not fill. Call it after each change to edVluchtID.
void TfmPrDskBel1::ZetZichtbaarheid() {
    for (int n = 1; n <= kVakken; ++n) {
        const bool aan = !edVluchtID[size_t(n)]->text().isEmpty();
        edLossing[size_t(n)]->setVisible(aan);
        bbZoekVlucht[size_t(n)]->setVisible(aan);
    }
}

// Lets the user pick a flight and takes it from the record on which tbZoekVlu stands once the
// dialog closes with OK. Returns code, release place and date as one text for edLossing, or an
// empty text when the form or data module is absent, the dialog is cancelled or the table is
// empty.
QString TfmPrDskBel1::KiesVlucht(int vak) {
    if (!fmZoekVlu || !core::DM || ui::ShowModal(fmZoekVlu) != ui::mrOk) return {};
    db::Dataset& zv = core::DM->tbZoekVlu;
    if (zv.IsEmpty()) {
        ui::ShowMessage(QStringLiteral("Geen vluchten gevonden!"));
        return {};
    }
    const QDate datum = zv.FieldByName(QStringLiteral("Vluchtdatum")).AsDate();
    const QString code = zv.FieldByName(QStringLiteral("Vluchtcode")).AsString();
    // The three arrays are written together, and not at all on the empty returns above. An old
    // code or date may thus remain, which does no harm because the import goes by the text in
    // edLossing.
    SlotVluchtcode[size_t(vak)] = code;
    SlotVluchtdatum[size_t(vak)] = text::DateToStr(datum);
    datums_[size_t(vak)] = datum;
    return code + u' ' + zv.FieldByName(QStringLiteral("Losplaats")).AsString() + u' ' + text::DateToStr(datum);
}

// Slots without a chosen flight are left out, so vakken closes up: with flights in slots 2 and 5
// it has two entries. Each entry carries its own VluchtID, so the slot number is no longer needed.
void TfmPrDskBel1::bbStartToevoegenClick() {
    std::vector<BriconSlot> vakken;
    for (int n = 1; n <= kVakken; ++n) {
        const size_t i = size_t(n);
        if (edLossing[i]->text().isEmpty()) continue;
        // The ticks must keep the order O, X, J, D, since they are passed by position. The date
        // comes from datums_, the real date, not from the text in SlotVluchtdatum.
        vakken.push_back(BriconSlot{edVluchtID[i]->text(), datums_[i], SlotVluchtcode[i],
                                    {cbCatO[i]->isChecked(), cbCatX[i]->isChecked(), cbCatJ[i]->isChecked(),
                                     cbCatD[i]->isChecked()}});
    }
    if (vakken.empty()) {
        ui::ShowMessage(QStringLiteral("Geen vluchten geselecteerd!"));
        return;
    }
    // The result is not used: the form stays open after the run, also when it succeeded.
    VoerImportUit(
        [&](ImportTabellen& t) {
            return ImporteerBricon(Bestand, vakken, t, [this](int i, int n) {
                ToonPaneel(panelen[0], QStringLiteral("%1 / %2").arg(i).arg(n));
            });
        },
        QStringLiteral("Inlezen bestand gereed"));
}
