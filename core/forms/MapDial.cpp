#include "core/forms/MapDial.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QApplication>
#include <QPointer>
#include <QSet>
#include <QStyle>
#include <QVBoxLayout>

#include <thread>

#include "platform/ui/Dialogs.h"
#include "platform/fs/PathText.h"
#include "platform/fs/Reach.h"
#include "platform/fs/Replace.h"
#include "platform/ui/Vorm.h"

TfmMapDialog* fmMapDialog = nullptr;

// ---- Folder list ------------------------------------------------------------------------

TDirectoryListBox::TDirectoryListBox(QWidget* parent) : QWidget(parent), list_(new QListWidget(this)) {
    auto* kolom = new QVBoxLayout(this);
    kolom->setContentsMargins(0, 0, 0, 0);
    kolom->addWidget(list_);
    connect(list_, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        ui::Guard([&] { SetDirectory(item->data(Qt::UserRole).toString()); });
    });
    SetDirectory(QDir::currentPath());
}

void TDirectoryListBox::SetDirectory(const QString& path) {
    // The folder is asked as the start asks the data location: a disk that
    // does not answer in a few seconds (a share whose server is gone) is
    // said as such, and the list stays where it was, instead of a window
    // that waits for as long as the disk is silent.
    switch (fs::ReachOf(path)) {
        case fs::Reach::There: break;
        case fs::Reach::Away: return;
        case fs::Reach::Silent:
            ui::Warning(QStringLiteral("Map %1 antwoordt niet: de schijf waarop hij staat (een netwerkschijf, een "
                                       "NAS) reageert niet. Kies een andere map, of kies deze opnieuw zodra de schijf weer "
                                       "bereikbaar is.")
                            .arg(fs::Shown(path)));
            return;
    }
    directory_ = fs::AbsolutePath(path);
    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon dicht = style()->standardIcon(QStyle::SP_DirClosedIcon);

    list_->clear();
    // The parents from the root down, each one step further in.
    QStringList keten;
    for (QDir d(directory_);; ) {
        keten.prepend(d.absolutePath());
        if (!d.cdUp()) break;
    }
    int diepte = 0;
    for (const QString& map : keten) {
        const QString naam = QDir(map).isRoot() ? map : QFileInfo(map).fileName();
        auto* item = new QListWidgetItem(open, QString(diepte * 2, u' ') + naam, list_);
        item->setData(Qt::UserRole, map);
        ++diepte;
    }
    list_->setCurrentRow(list_->count() - 1);
    const QStringList submappen = QDir(directory_).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QString& sub : submappen) {
        auto* item = new QListWidgetItem(dicht, QString(diepte * 2, u' ') + sub, list_);
        item->setData(Qt::UserRole, QDir(directory_).filePath(sub));
    }
    emit Changed(directory_);
}

// ---- Dialog -----------------------------------------------------------------------------

TfmMapDialog::TfmMapDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmMapDialog"));
    setWindowTitle(QStringLiteral("Zoek map"));

    GroupBox1 = ui::Named<QGroupBox>(this, QStringLiteral("GroupBox1"), QStringLiteral("Selecteer station en map"));
    Label1 = ui::Named<QLabel>(GroupBox1, QStringLiteral("Label1"), QStringLiteral("Station"));
    DriveComboBox1 = ui::Named<QComboBox>(GroupBox1, QStringLiteral("DriveComboBox1"));
    DirectoryListBox1 = new TDirectoryListBox(GroupBox1);
    DirectoryListBox1->setObjectName(QStringLiteral("DirectoryListBox1"));
    DirectoryListBox1->setMinimumSize(320, 240);
    auto* groep1 = new QVBoxLayout(GroupBox1);
    auto* station = new QHBoxLayout;
    station->addWidget(Label1);
    station->addWidget(DriveComboBox1, 1);
    groep1->addLayout(station);
    groep1->addWidget(DirectoryListBox1, 1);

    GroupBox2 = ui::Named<QGroupBox>(this, QStringLiteral("GroupBox2"), QStringLiteral("Locatie database"));
    lbDatabaseLocation = ui::Named<QLabel>(GroupBox2, QStringLiteral("lbDatabaseLocation"));
    lbDatabaseLocation->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* groep2 = new QVBoxLayout(GroupBox2);
    groep2->addWidget(lbDatabaseLocation);

    BitBtn1 = ui::Named<QPushButton>(this, QStringLiteral("BitBtn1"), style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("OK"));
    BitBtn1->setDefault(true);
    bbAnnuleren = ui::Named<QPushButton>(this, QStringLiteral("bbAnnuleren"), style()->standardIcon(QStyle::SP_DialogCancelButton), QStringLiteral("Annuleren"));
    bbAnnuleren->setAutoDefault(false);
    auto* knoppen = new QHBoxLayout;
    knoppen->addStretch();
    knoppen->addWidget(BitBtn1);
    knoppen->addWidget(bbAnnuleren);

    auto* form = new QVBoxLayout(this);
    form->addWidget(GroupBox1, 1);
    form->addWidget(GroupBox2);
    form->addLayout(knoppen);

    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(bbAnnuleren, &QPushButton::clicked, this, &QDialog::reject);
    connect(DriveComboBox1, &QComboBox::activated, this, [this](int i) { ui::Guard([&] { StationGekozen(i); }); });
    connect(DirectoryListBox1, &TDirectoryListBox::Changed, this, [this](const QString& map) { MapGewijzigd(map); });
    // The disks are listed when the dialog is shown, not when it is made
    // (at every start): until then only the root.
    stations_ = {QStringLiteral("/")};
    DriveComboBox1->addItems(stations_);
    MapGewijzigd(DirectoryListBox1->Directory());
}

QString TfmMapDialog::Directory() const { return DirectoryListBox1->Directory(); }

QStringList Stations() {
    // File systems that hold no files of a user's.
    static const QSet<QByteArray> geenBestanden = {
        "proc",     "sysfs",  "devpts",    "cgroup",     "cgroup2",   "overlay", "squashfs", "autofs",  "binfmt_misc",
        "configfs", "debugfs", "devtmpfs", "efivarfs",   "fusectl",   "hugetlbfs", "mqueue", "pstore",  "securityfs",
        "tracefs",  "bpf",    "nsfs",      "rpc_pipefs", "selinuxfs", "ramfs"};
    QStringList wortels;
    for (const fs::Mount& m : fs::Mounts())
        if (!geenBestanden.contains(m.type) && !wortels.contains(m.root)) wortels << m.root;
    // A disk that does not answer in a moment (a share whose server is
    // gone) is left out: it is away.
    const std::vector<fs::Reach> bereik = fs::ReachOf(wortels, fs::ShowTime());
    QStringList uit;
    for (qsizetype i = 0; i < wortels.size(); ++i)
        if (i == 0 || bereik[size_t(i)] == fs::Reach::There) uit << wortels[i];
    return uit;
}

QString Station(const QString& map, const QStringList& stations) {
    QString wortel = QStringLiteral("/");
    for (const QString& s : stations) {
        const bool onder = map == s || map.startsWith(s.endsWith(u'/') ? s : s + u'/');
        if (onder && s.size() > wortel.size()) wortel = s;
    }
    return wortel;
}

void TfmMapDialog::VulStations() {
    // Off the window's thread: a disk that is slow to answer keeps no
    // window waiting. The list of the last showing asked wins.
    const int vraag = ++stationsVraag_;
    QPointer<TfmMapDialog> zelf(this);
    std::thread([zelf, vraag] {
        const QStringList stations = Stations();
        QMetaObject::invokeMethod(
            qApp,
            [zelf, vraag, stations] {
                if (!zelf || zelf->stationsVraag_ != vraag) return;
                zelf->stations_ = stations;
                zelf->DriveComboBox1->clear();
                zelf->DriveComboBox1->addItems(stations);
                zelf->MapGewijzigd(zelf->DirectoryListBox1->Directory());
                emit zelf->StationsBekend();
            },
            Qt::QueuedConnection);
    }).detach();
}

void TfmMapDialog::StationGekozen(int index) {
    if (index >= 0) DirectoryListBox1->SetDirectory(DriveComboBox1->itemText(index));
}

void TfmMapDialog::MapGewijzigd(const QString& map) {
    lbDatabaseLocation->setText(fs::Shown(map));
    // The drive box shows the file system the folder lies on.
    const int i = DriveComboBox1->findText(Station(map, stations_));
    if (i >= 0) DriveComboBox1->setCurrentIndex(i);
}

void TfmMapDialog::showEvent(QShowEvent* e) {
    MapGewijzigd(DirectoryListBox1->Directory());
    QDialog::showEvent(e);
    VulStations();
}
