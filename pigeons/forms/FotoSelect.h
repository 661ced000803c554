#pragma once

// The photo dialog: picks a picture anywhere on disk, copies it into the
// start folder and hands its bare name to the caller. A photo of another
// bird is never overwritten: a name that is taken by a different picture
// gets a number added, and a name too long for the pigeon record is
// shortened. The current folder is never changed.

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

class TfmFotoSelect : public QDialog {
    Q_OBJECT
public:
    // Takes the current folder as the start folder.
    explicit TfmFotoSelect(QWidget* parent = nullptr);

    // After OK: the bare name of the chosen picture in the start folder.
    const QString& GetFotoNaam() const { return fotoNaam_; }
    const QString& StartMap() const { return startMap_; }
    // Where the last OK put the picture; cleared on every showing.
    const QString& DoelPad() const { return doelPad_; }

    // Shows a folder in the folder and file lists.
    void ToonMap(const QString& map);
    // Selects a file as the file list does (its folder is shown first).
    void KiesBestand(const QString& pad);
    const QString& GekozenPad() const { return gekozenPad_; }
    // Copies the selected picture and ends with OK; refuses with a message
    // what is no usable picture or cannot be copied.
    void Bevestig();
    // The preview of the selected picture.
    void ToonVoorbeeld();

    QComboBox* DriveComboBox1;
    QLabel* lbMap;
    QListWidget* DirectoryListBox1;
    QListWidget* FileListBox1;
    QLineEdit* Edit1;
    QPushButton* bbOK;
    QPushButton* bbAnnuleren;
    QCheckBox* cbTonenFotos;
    QGroupBox* gbFoto;
    QLabel* imFoto;

    static const QString kMasker;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void VulPlaatsen();
    void MapGekozen(QListWidgetItem* item);

    QString startMap_;
    QString map_;
    QString gekozenPad_;
    QString doelPad_;
    QString fotoNaam_;
};

extern TfmFotoSelect* fmFotoSelect;
