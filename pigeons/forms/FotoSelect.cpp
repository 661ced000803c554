/*
 * Lets the user browse folders, previews the selected picture and copies it to the start folder on
 * OK. ToonMap fills both lists and clears the selection; KiesBestand sets it. Both store
 * gekozenPad_ before they change Edit1, whose textChanged signal draws the preview from that path.
 * Bevestig tests and copies the file, and closes the dialog only when both succeed.
 */
#include "pigeons/forms/FotoSelect.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "pigeons/DuifFotoBeeld.h"
#include "pigeons/DuifFotoNaam.h"
#include "platform/fs/PathText.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Vorm.h"

TfmFotoSelect* fmFotoSelect = nullptr;

// Only shown in Edit1 while no file is chosen; the file list itself filters on kFilters.
const QString TfmFotoSelect::kMasker = QStringLiteral("*.bmp;*.jpg;");

namespace {

const QStringList kFilters = {"*.bmp", "*.jpg", "*.jpeg"};

}  // namespace

// startMap_ is fixed here, so a later change of the process's current folder does not move the
// place where photos are copied to.
TfmFotoSelect::TfmFotoSelect(QWidget* parent) : QDialog(parent), startMap_(QDir::currentPath()) {
    setObjectName(QStringLiteral("fmFotoSelect"));
    setWindowTitle(QStringLiteral("Toekennen foto"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);

    DriveComboBox1 = ui::Named<QComboBox>(this, QStringLiteral("DriveComboBox1"));
    lbMap = ui::Named<QLabel>(this, QStringLiteral("lbMap"));
    lbMap->setWordWrap(true);
    DirectoryListBox1 = ui::Named<QListWidget>(this, QStringLiteral("DirectoryListBox1"));
    FileListBox1 = ui::Named<QListWidget>(this, QStringLiteral("FileListBox1"));
    Edit1 = ui::Named<QLineEdit>(this, QStringLiteral("Edit1"), kMasker);
    Edit1->setReadOnly(true);

    bbOK = ui::Named<QPushButton>(this, QStringLiteral("bbOK"), QStringLiteral("OK"));
    bbOK->setDefault(true);
    bbAnnuleren = ui::Knop(this, QStringLiteral("bbAnnuleren"), QStringLiteral("Annuleren"));
    cbTonenFotos = ui::Named<QCheckBox>(this, QStringLiteral("cbTonenFotos"), QStringLiteral("Tonen foto's"));
    cbTonenFotos->setChecked(true);

    gbFoto = ui::Named<QGroupBox>(this, QStringLiteral("gbFoto"), QStringLiteral("Foto"));
    gbFoto->setFixedSize(195, 197);
    imFoto = ui::Named<QLabel>(gbFoto, QStringLiteral("imFoto"));
    imFoto->setScaledContents(true);
    imFoto->setGeometry(7, 13, 180, 180);

    auto* links = new QVBoxLayout;
    links->addWidget(DriveComboBox1);
    links->addWidget(lbMap);
    links->addWidget(DirectoryListBox1, 1);
    auto* midden = new QVBoxLayout;
    midden->addWidget(Edit1);
    midden->addWidget(FileListBox1, 1);
    auto* rechts = new QVBoxLayout;
    rechts->addWidget(gbFoto);
    rechts->addWidget(cbTonenFotos);
    rechts->addStretch();
    rechts->addWidget(bbOK);
    rechts->addWidget(bbAnnuleren);
    auto* vorm = new QHBoxLayout(this);
    vorm->addLayout(links, 1);
    vorm->addLayout(midden, 1);
    vorm->addLayout(rechts);
    setFixedSize(784, 413);

    VulPlaatsen();
    // Runs before the signals are connected, so filling the lists here starts no preview.
    ToonMap(startMap_);

    connect(DriveComboBox1, &QComboBox::activated, this,
            [this](int i) { ToonMap(DriveComboBox1->itemData(i).toString()); });
    connect(DirectoryListBox1, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) { MapGekozen(item); });
    // Qt passes a null item when the list loses its current item, as when it is cleared; that is
    // not a choice.
    connect(FileListBox1, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
        if (item) KiesBestand(QDir(map_).filePath(item->text()));
    });
    connect(FileListBox1, &QListWidget::itemDoubleClicked, this, [this] { ui::Guard([this] { Bevestig(); }); });
    connect(Edit1, &QLineEdit::textChanged, this, [this] { ui::Guard([this] { ToonVoorbeeld(); }); });
    connect(cbTonenFotos, &QCheckBox::clicked, this, [this] { ui::Guard([this] { ToonVoorbeeld(); }); });
    connect(bbOK, &QPushButton::clicked, this, [this] { ui::Guard([this] { Bevestig(); }); });
    connect(bbAnnuleren, &QPushButton::clicked, this, &QDialog::reject);
}

void TfmFotoSelect::VulPlaatsen() {
    // Fixed places only: asking the system for its mounted volumes may hang
    // on a network share that is gone.
    DriveComboBox1->clear();
    DriveComboBox1->addItem(QStringLiteral("Startmap"), startMap_);
    DriveComboBox1->addItem(QStringLiteral("Persoonlijke map"), QDir::homePath());
    for (const char* plaats : {"/media", "/mnt", "/"})
        if (QDir(QString::fromLatin1(plaats)).exists()) DriveComboBox1->addItem(QString::fromLatin1(plaats), QString::fromLatin1(plaats));
}

void TfmFotoSelect::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    doelPad_.clear();
    // The folder may have changed since the last time.
    if (!e->spontaneous()) ToonMap(map_);
}

// A folder that does not exist changes nothing: the old lists, path and selection stay.
void TfmFotoSelect::ToonMap(const QString& map) {
    QDir dir(map);
    if (!dir.exists()) return;
    map_ = dir.absolutePath();
    lbMap->setText(fs::Shown(map_));

    DirectoryListBox1->clear();
    // The root has no parent, so it gets no entry to go up.
    if (!dir.isRoot()) DirectoryListBox1->addItem(QStringLiteral(".."));
    DirectoryListBox1->addItems(dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase));

    FileListBox1->clear();
    dir.setNameFilters(kFilters);
    FileListBox1->addItems(dir.entryList(QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase));
    // Cleared before the mask is put back, because the text change draws the preview and must find
    // no path.
    gekozenPad_.clear();
    Edit1->setText(kMasker);
}

// When the step up or down fails, QDir keeps its folder, and the current one is simply listed
// again.
void TfmFotoSelect::MapGekozen(QListWidgetItem* item) {
    if (!item) return;
    QDir dir(map_);
    if (item->text() == QLatin1String("..")) dir.cdUp();
    else dir.cd(item->text());
    ToonMap(dir.absolutePath());
}

void TfmFotoSelect::KiesBestand(const QString& pad) {
    const QFileInfo info(pad);
    // Selecting the item below would otherwise signal a new current item and call this method
    // again.
    const QSignalBlocker stil(FileListBox1);
    // The folder is also read again when it is the right one but the file is not listed, as with a
    // file that was added after the last reading.
    if (info.absolutePath() != map_ || FileListBox1->findItems(info.fileName(), Qt::MatchExactly).isEmpty())
        ToonMap(info.absolutePath());
    const auto items = FileListBox1->findItems(info.fileName(), Qt::MatchExactly);
    if (!items.isEmpty()) FileListBox1->setCurrentItem(items.first());
    // Set after ToonMap, which clears it, and before the text below, which triggers the preview.
    // ToonMap also put the mask back, so a file of the same name from another folder still counts
    // as a change of text.
    gekozenPad_ = info.absoluteFilePath();
    Edit1->setText(info.fileName());
}

// The old picture goes first, so that each early return leaves an empty frame and not the previous
// photo.
void TfmFotoSelect::ToonVoorbeeld() {
    imFoto->clear();
    if (!cbTonenFotos->isChecked()) return;
    gbFoto->setFixedSize(195, 197);
    imFoto->setGeometry(7, 13, 180, 180);
    if (gekozenPad_.isEmpty() || !QFileInfo(gekozenPad_).isFile()) return;
    ui::Zandloper wacht;
    const pigeons::GeladenBeeld b = pigeons::LaadBeeld(gekozenPad_, QSize(180, 180));
    if (!b.Ok()) return;
    const QSize panel = pigeons::PanelMaat(b.origineel, 180);
    // Centres the picture in the group box, 5 pixels lower to allow for the title. In the box of
    // 195 by 197, a panel of 180 by 120 lands at x = 97 - 90 = 7 and y = 98 - 60 + 5 = 43.
    imFoto->setGeometry(gbFoto->width() / 2 - panel.width() / 2, gbFoto->height() / 2 - panel.height() / 2 + 5,
                        panel.width(), panel.height());
    imFoto->setPixmap(QPixmap::fromImage(b.beeld));
}

// Each refusal returns without accept(), so the dialog stays open for another choice.
void TfmFotoSelect::Bevestig() {
    if (gekozenPad_.isEmpty()) {
        ui::ShowMessage(QStringLiteral("Geen foto gekozen"));
        return;
    }
    // The picture must be readable before it becomes a bird's photo.
    QString fout;
    {
        // The inner block ends the busy cursor before a warning is shown.
        ui::Zandloper wacht;
        fout = pigeons::LaadBeeld(gekozenPad_, QSize(180, 180)).fout;
    }
    if (!fout.isEmpty()) {
        ui::Warning(fout + QStringLiteral("\n") + QFileInfo(gekozenPad_).fileName());
        return;
    }
    const pigeons::FotoKopie kopie = pigeons::KopieerFotoNaarMap(gekozenPad_, startMap_);
    if (!kopie.ok) {
        ui::Warning(QStringLiteral("Bestand kon niet worden gecopieerd!") +
                    (kopie.fout.isEmpty() ? QString() : QStringLiteral("\n") + kopie.fout));
        return;
    }
    // Set only after a successful copy. The name can differ from the chosen file's, so callers
    // must use this one; it also survives a later cancel, unlike doelPad_.
    fotoNaam_ = kopie.naam;
    doelPad_ = QDir(startMap_).filePath(kopie.naam);
    accept();
}
