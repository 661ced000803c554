/*
 * Lets the user pick a folder and packs the TBOTB entry files into an archive there, or packs them
 * in a temporary folder and hands the archive to the online service. The directory tree holds the
 * choice: Map reads it, SetMap changes it, and BepaalBestandPad turns it into the full archive
 * path shown in edBestandPad. Each opening starts again at the home folder. The caller must fill
 * in seizoen before showing the dialog, as the online service receives it.
 */
#include "competitions/forms/TBOTB_Opslaan.h"

#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTreeView>
#include <QVBoxLayout>

#include "competitions/Tbotb.h"
#include "competitions/forms/CompetitieHulp.h"
#include "core/Diensten.h"
#include "core/forms/hoofmenu.h"
#include "platform/fs/Cause.h"
#include "platform/fs/PathText.h"
#include "platform/fs/Replace.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Vorm.h"

TfmTBOTB_Opslaan* fmTBOTB_Opslaan = nullptr;

TfmTBOTB_Opslaan::TfmTBOTB_Opslaan(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmTBOTB_Opslaan"));
    setWindowTitle(QStringLiteral("TBOTB opslaan voor insturen"));
    resize(520, 420);
    GroupBox1 = ui::Groep(this, QStringLiteral("GroupBox1"), QStringLiteral("Opslaan naar ..."));
    model_ = new QFileSystemModel(this);
    model_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    model_->setRootPath(QString());
    DirectoryListBox1 = ui::Named<QTreeView>(GroupBox1, QStringLiteral("DirectoryListBox1"));
    DirectoryListBox1->setModel(model_);
    // Column 0 holds the name; hiding the others leaves a plain tree of folders.
    for (int c = 1; c < model_->columnCount(); ++c) DirectoryListBox1->hideColumn(c);
    DirectoryListBox1->header()->hide();
    DriveComboBox1 = ui::Named<QComboBox>(GroupBox1, QStringLiteral("DriveComboBox1"));
    for (const QFileInfo& d : QDir::drives()) DriveComboBox1->addItem(d.absoluteFilePath());
    auto* g = new QVBoxLayout(GroupBox1);
    g->addWidget(DirectoryListBox1, 1);
    g->addWidget(DriveComboBox1);
    bbStartBeveiligen = ui::Knop(this, QStringLiteral("bbStartBeveiligen"), QStringLiteral("Start opslaan"));
    bbStartBeveiligen->setDefault(true);
    BitBtn1 = ui::Knop(this, QStringLiteral("BitBtn1"), QStringLiteral("Annuleren"));
    BitBtn2 = ui::Knop(this, QStringLiteral("BitBtn2"), QStringLiteral("Help"));
    BitBtn2->setVisible(false);
    bbInsturen = ui::Knop(this, QStringLiteral("bbInsturen"), QStringLiteral("Insturen via internet"));
    // Hidden here and decided at each opening, in showEvent, by whether a sending service is
    // present.
    bbInsturen->setVisible(false);
    edBestandPad = ui::Named<QLineEdit>(this, QStringLiteral("edBestandPad"));
    edBestandPad->setReadOnly(true);
    edBestandPad->setEnabled(false);
    StatusBar1 = ui::Named<QStatusBar>(this, QStringLiteral("StatusBar1"));
    auto* knoppen = new QVBoxLayout;
    knoppen->addWidget(bbStartBeveiligen);
    knoppen->addWidget(BitBtn1);
    knoppen->addWidget(BitBtn2);
    knoppen->addSpacing(12);
    knoppen->addWidget(bbInsturen);
    knoppen->addStretch();
    auto* midden = new QHBoxLayout;
    midden->addWidget(GroupBox1, 1);
    midden->addLayout(knoppen);
    auto* l = new QVBoxLayout(this);
    l->addLayout(midden, 1);
    l->addWidget(edBestandPad);
    l->addWidget(StatusBar1);

    // setModel gave the view its selection model, so this connection has to come after it.
    connect(DirectoryListBox1->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { BepaalBestandPad(); });
    connect(DriveComboBox1, &QComboBox::currentTextChanged, this, [this](const QString& d) { SetMap(d); });
    connect(bbStartBeveiligen, &QPushButton::clicked, this, [this] { ui::Guard([this] { bbStartBeveiligenClick(); }); });
    connect(bbInsturen, &QPushButton::clicked, this, [this] { ui::Guard([this] { bbInsturenClick(); }); });
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
}

void TfmTBOTB_Opslaan::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // A spontaneous event comes from the window system, for instance on restoring a minimised
    // window; the folder picked must survive that.
    if (e->spontaneous()) return;
    edBestandPad->clear();
    bbInsturen->setVisible(bool(core::GetDiensten().insturenTbotb));
    if (DriveComboBox1->count() > 0) DriveComboBox1->setCurrentIndex(0);
    // Comes after the drive list, whose change also calls SetMap: the home folder has to win.
    SetMap(QDir::homePath());
}

// Empty when nothing is current in the tree, which BepaalBestandPad passes on as an empty path.
QString TfmTBOTB_Opslaan::Map() const {
    const QModelIndex i = DirectoryListBox1->currentIndex();
    return i.isValid() ? model_->filePath(i) : QString();
}

// A path the model does not know gives an invalid index, which clears the choice and leaves the
// archive path empty.
void TfmTBOTB_Opslaan::SetMap(const QString& map) {
    const QModelIndex i = model_->index(map);
    DirectoryListBox1->setCurrentIndex(i);
    DirectoryListBox1->scrollTo(i);
    // currentChanged stays silent when the folder was already current. On a second opening with
    // the home folder still selected, this call refills the field that showEvent cleared.
    BepaalBestandPad();
}

QString TfmTBOTB_Opslaan::BepaalBestandPad() {
    const QString lid = fmHoofdScherm ? fmHoofdScherm->GetLidnummer() : QString();
    const QString map = Map();
    const QString pad = map.isEmpty() ? QString() : fs::AbsolutePath(competitions::ArchiefNaam(lid), map);
    // The field gets the text form from fs::Shown, while the caller gets the path itself.
    edBestandPad->setText(fs::Shown(pad));
    edBestandPad->repaint();
    return pad;
}

void TfmTBOTB_Opslaan::bbStartBeveiligenClick() {
    // Worked out again at the click, so that doel matches the folder that is current now.
    const QString doel = BepaalBestandPad();
    if (doel.isEmpty()) {
        ui::ShowMessage(QStringLiteral("Kies eerst een map"));
        return;
    }
    const QString lid = fmHoofdScherm ? fmHoofdScherm->GetLidnummer() : QString();
    QString fout;
    bool gelukt = false;
    {
        ui::Zandloper zandloper;
        StatusBar1->showMessage(QStringLiteral("Inpakken bestanden"));
        // Packing holds up the event loop, so the message is painted at once.
        StatusBar1->repaint();
        gelukt = competitions::MaakTbotbArchief(competitions::StartMap(), Map(), lid, &fout);
        StatusBar1->clearMessage();
    }
    if (!gelukt) {
        ui::MessageBox(QStringLiteral("Opslaan is afgebroken!") + QStringLiteral("\n\n") + fout, QStringLiteral("Veldrinax"),
                       ui::Icon::Stop);
        return;
    }
    ui::ShowMessage(QStringLiteral("Bestand is opgeslagen als: ") + QStringLiteral("\n\n") + fs::Shown(doel) +
                    QStringLiteral("\n\n") +
                    QStringLiteral("Bij insturen worden eerder ingevoerde of ingestuurde gegevens overschreven!"));
}

void TfmTBOTB_Opslaan::bbInsturenClick() {
    // The service is optional: without one the method ends before asking anything.
    const auto& insturen = core::GetDiensten().insturenTbotb;
    if (!insturen) return;
    if (ui::MessageBox(QStringLiteral("Bij insturen worden eerder ingevoerde of ingestuurde gegevens overschreven!") +
                           QStringLiteral("\n\n") + QStringLiteral("Nu insturen?"),
                       QStringLiteral("TBOTB insturen"), ui::Icon::Question, ui::BtnYes | ui::BtnNo) != ui::mrYes)
        return;
    const QString lid = fmHoofdScherm ? fmHoofdScherm->GetLidnummer() : QString();
    // The archive is made in a folder of its own and goes when it has been sent.
    QTemporaryDir werk;
    QString fout;
    bool gemaakt = false;
    {
        ui::Zandloper zandloper;
        StatusBar1->showMessage(QStringLiteral("Inpakken bestanden"));
        StatusBar1->repaint();
        // An invalid temporary folder skips the packing and leaves fout empty, which is why the
        // message below then takes its cause from werk.
        gemaakt = werk.isValid() && competitions::MaakTbotbArchief(competitions::StartMap(), werk.path(), lid, &fout);
        StatusBar1->clearMessage();
    }
    if (!gemaakt) {
        ui::MessageBox(QStringLiteral("Insturen is afgebroken!") + QStringLiteral("\n\n") + (werk.isValid() ? fout : QStringLiteral("De werkmap kan niet gemaakt worden: %1").arg(fs::Cause(werk))),
                       QStringLiteral("Veldrinax"), ui::Icon::Stop);
        return;
    }
    // One sending at a time: the buttons wait while the service is asked.
    const QList<QWidget*> knoppen = {bbStartBeveiligen, bbInsturen, BitBtn1};
    for (QWidget* k : knoppen) k->setEnabled(false);
    // werk and its contents are removed when this method returns, so the service must be done with
    // the file by the time this call comes back.
    insturen(QDir(werk.path()).absoluteFilePath(competitions::ArchiefNaam(lid)), seizoen);
    for (QWidget* k : knoppen) k->setEnabled(true);
}
