#pragma once

// What the old-edition import windows share: the folder choice (a drive
// list above a folder tree), the hourglass run over the data module's
// tables with their controls kept still and refreshed afterwards, and the
// closing "Conversie gereed".

#include <QDialog>
#include <QString>
#include <functional>

class QComboBox;
class QPushButton;
class QStatusBar;
class QFileSystemModel;
class QTreeView;

namespace legacy {

// A folder tree DirectoryListBox1 (folders only) under a drive list
// DriveComboBox1: choosing a place in the list moves the tree there.
class TMapKeuze {
public:
    TMapKeuze(QWidget* parent, const std::function<void(const QString&)>& gewijzigd);
    QComboBox* DriveComboBox1;
    QTreeView* DirectoryListBox1;
    QString Map() const { return map_; }
    void ZetMap(const QString& map);

private:
    QFileSystemModel* model_;
    QString map_;
    std::function<void(const QString&)> gewijzigd_;
};

// The buttons and the status bar of both windows: "Start conversie",
// "Annuleren" (closes the window), the hidden help button "&Help".
struct TStartKnoppen {
    QPushButton* bbStartConversie;
    QPushButton* bbAnnuleren;
    QPushButton* BitBtn1;
    QStatusBar* StatusBar1;
};
TStartKnoppen MaakStartKnoppen(QDialog* form);

// Runs the work with the hourglass while the data module's datasets keep
// their controls still, then lets every open dataset read its table again
// (an import writes through cursors of its own).
void VoerUitOpTabellen(const std::function<void()>& werk);

// The end of a run that imported something: the end text in the status,
// the sound, and the message "Conversie gereed" with the caption "Veldrinax".
void ConversieGereed(const std::function<void(const QString&)>& status);

// The folder of the data location ("" = the start folder).
QString DataMap();

}  // namespace legacy
