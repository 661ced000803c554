/*
 * Builds the folder chooser and the buttons of an import window and wraps the import run itself. A
 * folder picked in the tree, in the drive list or by code ends up in map_ and is passed to the
 * window's callback. A window then runs its import through VoerUitOpTabellen, which works on the
 * shared datasets of core::DM, and calls ConversieGereed afterwards. The refresh belongs to the
 * wrapper, so it is over before the closing message appears.
 */
#include "legacy/forms/OudeVersieVorm.h"

#include <QApplication>
#include <QComboBox>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QPushButton>
#include <QStatusBar>
#include <QTreeView>
#include <memory>
#include <vector>

#include "core/Unit3.h"
#include "imports/forms/ImportVorm.h"
#include "platform/db/Dataset.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Vorm.h"

namespace legacy {

// The handlers capture this, so the object must stay at one address: a copy or move would leave
// them writing to the old one.
TMapKeuze::TMapKeuze(QWidget* parent, const std::function<void(const QString&)>& gewijzigd) : gewijzigd_(gewijzigd) {
    DriveComboBox1 = imports::MaakMapKeuze(parent);
    DirectoryListBox1 = ui::Named<QTreeView>(parent, QStringLiteral("DirectoryListBox1"));
    model_ = new QFileSystemModel(DirectoryListBox1);
    model_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    model_->setRootPath(QStringLiteral("/"));
    DirectoryListBox1->setModel(model_);
    for (int c = 1; c < model_->columnCount(); ++c) DirectoryListBox1->hideColumn(c);
    DirectoryListBox1->header()->hide();
    QObject::connect(DirectoryListBox1->selectionModel(), &QItemSelectionModel::currentChanged, DirectoryListBox1,
                     [this](const QModelIndex& i) {
                         map_ = model_->filePath(i);
                         if (gewijzigd_) gewijzigd_(map_);
                     });
    // The tree reads folders in the background: the chosen one is shown once its parent is read.
    QObject::connect(model_, &QFileSystemModel::directoryLoaded, DirectoryListBox1,
                     [this] { DirectoryListBox1->scrollTo(DirectoryListBox1->currentIndex()); });
    QObject::connect(DriveComboBox1, &QComboBox::activated, DriveComboBox1,
                     [this] { ZetMap(imports::GekozenMap(DriveComboBox1)); });
}

void TMapKeuze::ZetMap(const QString& map) {
    // An empty text is refused first because QDir takes it as the working directory, which exists.
    // On refusal the earlier choice stays and the callback is not called.
    if (map.isEmpty() || !QDir(map).exists()) return;
    const QModelIndex i = model_->index(QDir(map).absolutePath());
    DirectoryListBox1->setCurrentIndex(i);
    DirectoryListBox1->scrollTo(i);
    DirectoryListBox1->expand(i);
    // setCurrentIndex already reports through currentChanged, but not when the folder is current
    // already. Setting map_ and calling back here covers that case, so the callback can run twice
    // for one choice and must bear repetition.
    map_ = QDir(map).absolutePath();
    if (gewijzigd_) gewijzigd_(map_);
}

TStartKnoppen MaakStartKnoppen(QDialog* form) {
    TStartKnoppen k;
    k.bbStartConversie = ui::Knop(form, QStringLiteral("bbStartConversie"), QStringLiteral("Start conversie"));
    k.bbAnnuleren = ui::Knop(form, QStringLiteral("bbAnnuleren"), QStringLiteral("Annuleren"));
    k.BitBtn1 = ui::Knop(form, QStringLiteral("BitBtn1"), QStringLiteral("&Help"));
    k.BitBtn1->setVisible(false);
    k.StatusBar1 = ui::Named<QStatusBar>(form, QStringLiteral("StatusBar1"));
    k.StatusBar1->setSizeGripEnabled(false);
    QObject::connect(k.bbAnnuleren, &QPushButton::clicked, form, &QDialog::reject);
    return k;
}

QString DataMap() { return imports::DataMap(); }

void VoerUitOpTabellen(const std::function<void()>& werk) {
    ui::Zandloper zandloper;
    // Locals are destroyed in reverse order, also when werk throws: ververs refreshes first, then
    // the guards go, then the hourglass. Declared before the guards, ververs would refresh only
    // after they had let the controls go.
    std::vector<std::unique_ptr<db::ControlsDisabledGuard>> stil;
    if (core::DM)
        for (db::Dataset* ds : core::DM->TableDatasets())
            if (ds->Active()) stil.push_back(std::make_unique<db::ControlsDisabledGuard>(*ds));
    struct Ververs {
        ~Ververs() {
            if (!core::DM) return;
            for (db::Dataset* ds : core::DM->TableDatasets()) {
                try {
                    if (ds->Active() && !ds->Editing()) ds->Refresh();
                } catch (...) {  // a cursor that cannot read again shows its error when it is next used
                }
            }
        }
    } ververs;
    werk();
}

void ConversieGereed(const std::function<void(const QString&)>& status) {
    if (status) status(QStringLiteral("Conversie gereed"));
    QApplication::beep();
    ui::MessageBox(QStringLiteral("Conversie gereed"), QStringLiteral("Veldrinax"), ui::Icon::Information);
}

}  // namespace legacy
