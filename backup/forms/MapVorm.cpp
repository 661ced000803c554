/*
 * Lays out a folder chooser for the windows that derive from it. The two lists steer each other:
 * picking a drive moves the directory list to it, and a change of directory selects the drive it
 * lies on. The directory list holds the chosen folder, which Map reads and SetMap changes. The
 * start button gets no action here, so the deriving window has to connect it.
 */
#include "backup/forms/MapVorm.h"

#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QStorageInfo>
#include <QStyle>
#include <QVBoxLayout>

#include "core/forms/Help.h"
#include "core/forms/MapDial.h"
#include "backup/forms/StartMap.h"
#include "platform/shell/Shell.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Vorm.h"

namespace backup {

TMapVorm::TMapVorm(QWidget* parent, const QString& naam, const QString& caption, const QString& groep,
                   const QString& startNaam, const QString& startCaption, int helpContext)
    : QDialog(parent) {
    setObjectName(naam);
    setWindowTitle(caption);
    GroupBox1 = ui::Groep(this, QStringLiteral("GroupBox1"), groep);
    DriveComboBox1 = ui::Named<QComboBox>(GroupBox1, QStringLiteral("DriveComboBox1"));
    DirectoryListBox1 = ui::Named<TDirectoryListBox>(GroupBox1, QStringLiteral("DirectoryListBox1"));
    DirectoryListBox1->setMinimumSize(ui::Breedte(300, this), 220);
    auto* g = new QVBoxLayout(GroupBox1);
    g->addWidget(DriveComboBox1);
    g->addWidget(DirectoryListBox1, 1);

    bbStart = ui::Knop(this, startNaam, startCaption);
    bbStart->setDefault(true);
    bbAnnuleren = ui::Knop(this, QStringLiteral("bbAnnuleren"), QStringLiteral("Annuleren"));
    bbAnnuleren->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    bbHelp = ui::Knop(this, QStringLiteral("bbHelp"), QStringLiteral("&Help"));
    bbHelp->setVisible(false);
    StatusBar1 = ui::Named<QStatusBar>(this, QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);

    auto* knoppen = new QHBoxLayout;
    knoppen->addStretch();
    knoppen->addWidget(bbStart);
    knoppen->addWidget(bbAnnuleren);
    knoppen->addWidget(bbHelp);
    // Left empty here; it keeps a place between the group box and the buttons for further
    // controls.
    midden_ = new QVBoxLayout;
    auto* form = new QVBoxLayout(this);
    form->addWidget(GroupBox1, 1);
    form->addLayout(midden_);
    form->addLayout(knoppen);
    form->addWidget(StatusBar1);

    connect(bbAnnuleren, &QPushButton::clicked, this, &QDialog::reject);
    // activated fires only on a choice by the user, so the setCurrentIndex in the handler below
    // does not come back here and move the folder to the top of the drive.
    connect(DriveComboBox1, &QComboBox::activated, this, [this](int i) {
        if (i >= 0) DirectoryListBox1->SetDirectory(DriveComboBox1->itemText(i));
    });
    connect(DirectoryListBox1, &TDirectoryListBox::Changed, this, [this](const QString& map) {
        // A folder /media/usb/map on a volume mounted at /media/usb selects the entry /media/usb.
        // If the root is not in the list, the selection stays as it was.
        const int i = DriveComboBox1->findText(QStorageInfo(map).rootPath());
        if (i >= 0) DriveComboBox1->setCurrentIndex(i);
    });
    core::KoppelHelp(this, helpContext);
    // The drives are filled in before the folder is set, so that the folder's drive can be found
    // among them.
    DriveComboBox1DropDown();
    SetMap(backup::StartMap());
}

QString TMapVorm::Map() const { return DirectoryListBox1->Directory(); }

void TMapVorm::SetMap(const QString& map) { DirectoryListBox1->SetDirectory(map); }

void TMapVorm::Status(const QString& tekst) {
    StatusBar1->showMessage(tekst);
    StatusBar1->repaint();
}

void TMapVorm::DriveComboBox1DropDown() {
    // Drives mounted since the dialog opened appear; the choice stays.
    const QString gekozen = DriveComboBox1->currentText();
    DriveComboBox1->clear();
    DriveComboBox1->addItems(Stations());
    // Looked up by text, because a new drive can shift the positions. Adding to the emptied box
    // selects its first entry, so that one stays selected when the earlier drive is gone.
    const int i = DriveComboBox1->findText(gekozen);
    if (i >= 0) DriveComboBox1->setCurrentIndex(i);
}

void TMapVorm::showEvent(QShowEvent* e) {
    DriveComboBox1DropDown();
    // Clears a text left from the last time the window was open.
    Status(QString());
    QDialog::showEvent(e);
}

}  // namespace backup
