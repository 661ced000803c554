#pragma once

// Packs the two TBOTB entry files into the entry archive in a folder the
// fancier picks, for instance on a removable disk, or sends the archive to
// the online service when that is part of the program.

#include <QDialog>

class QComboBox;
class QFileSystemModel;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTreeView;

class TfmTBOTB_Opslaan : public QDialog {
    Q_OBJECT
public:
    explicit TfmTBOTB_Opslaan(QWidget* parent = nullptr);

    // The chosen folder (also for tests).
    QString Map() const;
    void SetMap(const QString& map);
    QString BepaalBestandPad();
    void bbStartBeveiligenClick();
    // Packs the entry files and sends the archive online (the season of the
    // run that made them goes with it).
    void bbInsturenClick();
    QString seizoen;

    QGroupBox* GroupBox1;
    QTreeView* DirectoryListBox1;
    QComboBox* DriveComboBox1;
    QPushButton* bbStartBeveiligen;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;
    QPushButton* bbInsturen;
    QLineEdit* edBestandPad;
    QStatusBar* StatusBar1;

protected:
    void showEvent(QShowEvent* e) override;

private:
    QFileSystemModel* model_;
};

extern TfmTBOTB_Opslaan* fmTBOTB_Opslaan;
