/*
 * Ties a map's pixels to its coordinates by two reference values on each axis. The values live in
 * the eight edits: Velden() and ZetVelden() carry them as one set, Bereken() turns that set into
 * an offset and scale per axis and gives these to the main window. LeesCoo() fills the edits from
 * the map's file, and bbKoppelenClick() writes them back once they give a valid calibration.
 * Screen positions are converted with the main window's zoom factor on the way in and out.
 */
#include "flightlines/forms/Koppelen.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "flightlines/Kaart.h"
#include "flightlines/forms/VluLijn.h"
#include "platform/fs/PathText.h"
#include "platform/fs/Replace.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Vorm.h"

namespace flightlines {

TfmKoppelen* fmKoppelen = nullptr;

TfmKoppelen::TfmKoppelen(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmKoppelen"));
    setWindowTitle(QStringLiteral("Koppelen coördinaten"));
    auto* kolom = new QVBoxLayout(this);
    auto* raster = new QGridLayout;
    // One row per reference value. The pointers to pointers hold the addresses of the dialog's own
    // members, so the loop below can fill in those members while it builds four equal groups.
    struct Groep {
        const char* titel;
        const char* coord;
        const char* knop;
        const char* scherm;
        QLineEdit** edCoord;
        QPushButton** bb;
        QLineEdit** edScherm;
        int keuze;
    };
    // The last number is the pick that ZetSchermpositie() later uses as its index, so the two
    // orders must stay in step. The button names do not follow it: X2 has Button4, Y1 has Button2.
    const Groep groepen[] = {
        {"X1", "edCoordX1", "Button1", "edSchermXCo1", &edCoordX1, &Button1, &edSchermXCo1, 1},
        {"X2", "edCoordX2", "Button4", "edSchermXCo2", &edCoordX2, &Button4, &edSchermXCo2, 2},
        {"Y1", "edCoordY1", "Button2", "edSchermYCo1", &edCoordY1, &Button2, &edSchermYCo1, 3},
        {"Y2", "edCoordY2", "Button3", "edSchermYCo2", &edCoordY2, &Button3, &edSchermYCo2, 4},
    };
    int i = 0;
    for (const Groep& g : groepen) {
        QGroupBox* box = ui::Groep(this, QStringLiteral("GroupBox%1").arg(i + 1), QString::fromLatin1(g.titel));
        auto* r = new QGridLayout(box);
        *g.edCoord = ui::Edit(box, QString::fromLatin1(g.coord), 6, 80);
        *g.bb = ui::Knop(box, QString::fromLatin1(g.knop), QStringLiteral("van Kaart"));
        *g.edScherm = ui::Edit(box, QString::fromLatin1(g.scherm), 11, 80);
        (*g.edScherm)->setReadOnly(true);
        r->addWidget(ui::Label(box, QStringLiteral("Coördinaat")), 0, 0);
        r->addWidget(*g.edCoord, 0, 1);
        r->addWidget(*g.bb, 0, 2);
        r->addWidget(ui::Label(box, QStringLiteral("Schermpositie")), 1, 0);
        r->addWidget(*g.edScherm, 1, 1);
        // Two groups to a row: X1 and X2 on top, then Y1 (i = 2) at row 1, column 0 and Y2 at row
        // 1, column 1.
        raster->addWidget(box, i / 2, i % 2);
        // A copy for the lambda, which runs long after groepen has gone out of scope with the
        // constructor.
        const int keuze = g.keuze;
        connect(*g.bb, &QPushButton::clicked, this, [this, keuze] {
            // Arms the pick and closes; the map window takes the pixel.
            ZetKeuze(keuze);
            done(ui::mrOk);
        });
        ++i;
    }
    kolom->addLayout(raster);
    bbKoppelen = ui::Knop(this, QStringLiteral("bbKoppelen"), QStringLiteral("Koppelen"));
    kolom->addWidget(bbKoppelen, 0, Qt::AlignRight);
    connect(bbKoppelen, &QPushButton::clicked, this, [this] { ui::Guard([this] { bbKoppelenClick(); }); });
}

float TfmKoppelen::Zoom() const { return fmVluchtLijnen ? fmVluchtLijnen->Zoomfactor() : 1.0f; }

// The order is that of the KoppelVelden members: first the coordinates, then the screen positions,
// each as X1, X2, Y1, Y2. All eight are text, so the compiler would not notice two that are
// swapped.
KoppelVelden TfmKoppelen::Velden() const {
    return {edCoordX1->text(),    edCoordX2->text(),    edCoordY1->text(),    edCoordY2->text(),
            edSchermXCo1->text(), edSchermXCo2->text(), edSchermYCo1->text(), edSchermYCo2->text()};
}

void TfmKoppelen::ZetVelden(const KoppelVelden& v) {
    edCoordX1->setText(v.coordX1);
    edCoordX2->setText(v.coordX2);
    edCoordY1->setText(v.coordY1);
    edCoordY2->setText(v.coordY2);
    edSchermXCo1->setText(v.schermX1);
    edSchermXCo2->setText(v.schermX2);
    edSchermYCo1->setText(v.schermY1);
    edSchermYCo2->setText(v.schermY2);
}

// Slot 0 is only there to let the picks count from 1; a number outside 1 to 4 is ignored. Pick 3
// with pixel 412 puts "412" in edSchermYCo1.
void TfmKoppelen::ZetSchermpositie(int keuze, int pixel) {
    QLineEdit* doel[] = {nullptr, edSchermXCo1, edSchermXCo2, edSchermYCo1, edSchermYCo2};
    if (keuze >= 1 && keuze <= 4) doel[keuze]->setText(QString::number(pixel));
}

// The namespace in front of the inner call is needed, since this method hides the free function of
// the same name. On failure the main window is not touched, and a refusal without a text returns
// false silently.
bool TfmKoppelen::Bereken() {
    const KalibratieUitkomst u = flightlines::Bereken(Velden());
    if (!u.ok) {
        if (!u.melding.isEmpty()) ui::MessageBox(u.melding, windowTitle(), ui::Icon::Stop);
        return false;
    }
    if (fmVluchtLijnen)
        fmVluchtLijnen->ZetKalibratie(u.kalibratie.x0, u.kalibratie.y0, u.kalibratie.schaalX, u.kalibratie.schaalY);
    return true;
}

QString TfmKoppelen::NaarBestand(const QString& pixel) const { return flightlines::NaarBestand(pixel, Zoom()); }
QString TfmKoppelen::VanBestand(const QString& opgeslagen) const { return flightlines::VanBestand(opgeslagen, Zoom()); }

// Empties the edits and sets offsets and scales to zero together, so the dialog and the map window
// agree that there is no calibration.
void TfmKoppelen::Leegmaken() {
    ZetVelden({});
    if (fmVluchtLijnen) fmVluchtLijnen->ZetKalibratie(0, 0, 0, 0);
}

void TfmKoppelen::LeesCoo() {
    if (!fmVluchtLijnen) return;
    const QString naam = fmVluchtLijnen->CooBestand();
    QFile bestand(BestaandPad(naam));
    if (!bestand.open(QIODevice::ReadOnly)) {
        Leegmaken();
        ui::ShowMessage(QStringLiteral("Kalibratiebestand %1 kan niet worden gelezen").arg(fs::Shown(naam)));
        return;
    }
    // Reads at most one byte more than 64 KiB, so a file of exactly 65536 bytes still differs in
    // size from a longer one, without loading a huge file whole.
    const CooInhoud inhoud = flightlines::LeesCoo(bestand.read(64 * 1024 + 1));
    if (!inhoud.fout.isEmpty()) {
        // A damaged file leaves the map uncalibrated, not half calibrated.
        Leegmaken();
        ui::ShowMessage(inhoud.fout + QStringLiteral(": ") + fs::Shown(naam));
        return;
    }
    regels_ = inhoud.regels;
    ZetVelden(VeldenUitCoo(regels_, Zoom(), Velden()));
    Bereken();
}

// The calculation comes first, so a set that gives no calibration never reaches the file. The main
// window has the new calibration before the write; if that fails, the exception skips the closing
// and the dialog stays open with its values.
void TfmKoppelen::bbKoppelenClick() {
    if (!Bereken() || !fmVluchtLijnen) return;
    regels_ = CooRegels(Velden(), Zoom());
    // An existing file keeps its own spelling.
    const QString bestaand = BestaandPad(fmVluchtLijnen->CooBestand());
    if (QString fout; !fs::WriteReplacing(bestaand.isEmpty() ? fmVluchtLijnen->CooBestand() : bestaand,
                                          SchrijfCoo(regels_), fs::Durability::Durable, &fout))
        throw std::runtime_error(QStringLiteral("Kan %1 niet schrijven: %2")
                                     .arg(fs::Shown(fmVluchtLijnen->CooBestand()), fout)
                                     .toStdString());
    ui::ShowMessage(QStringLiteral("Koppelen voltooid"));
    // The four pick buttons close with mrOk, so a finished calibration closes with mrCancel and
    // the two outcomes can be told apart.
    done(ui::mrCancel);
}

}  // namespace flightlines
