#pragma once

// The import windows of the old DOS editions: TfmUpdateNl6 (Dutch and
// Belgian edition 6), TfmUpdateDu4 (German edition 4) and TfmUpdateFr3
// (French edition 3). The same window for each, with the edition's texts:
// the user picks the folder of the export files "STB00.TXT" ... and starts
// the conversion; the status bar shows the file being read, its lines and
// the line being read.

#include <QDialog>
#include <QElapsedTimer>
#include <memory>

#include "legacy/DosImport.h"

class QLabel;
class QPushButton;
class QStatusBar;
class QTreeView;
class QComboBox;

namespace legacy {
class TMapKeuze;
}

class TfmUpdateDos : public QDialog {
    Q_OBJECT
public:
    ~TfmUpdateDos() override;

    void bbStartConversieClick();
    // Moves the folder list to the folder (as choosing it there does).
    void KiesMap(const QString& map);
    QString GekozenMap() const;
    void ShowConvertStatus(const QString& soort);
    void ShowFileNotFound(const QString& naam);
    legacy::DosEditie Editie() const { return editie_; }

    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QComboBox* DriveComboBox1;
    QTreeView* DirectoryListBox1;
    QLabel* lbDirectory;
    QPushButton* bbStartConversie;
    QPushButton* bbAnnuleren;
    QPushButton* BitBtn1;
    QStatusBar* StatusBar1;
    QLabel* panelen[4];

protected:
    TfmUpdateDos(QWidget* parent, legacy::DosEditie editie, const QString& naam, const QString& versie);
    void showEvent(QShowEvent* e) override;

private:
    void Paneel(int i, const QString& tekst, bool altijd = true);
    legacy::DosEditie editie_;
    QString prompt_;
    std::unique_ptr<legacy::TMapKeuze> map_;
    QElapsedTimer getoond_;
};

class TfmUpdateNl6 : public TfmUpdateDos {
    Q_OBJECT
public:
    explicit TfmUpdateNl6(QWidget* parent = nullptr);
};

class TfmUpdateDu4 : public TfmUpdateDos {
    Q_OBJECT
public:
    explicit TfmUpdateDu4(QWidget* parent = nullptr);
};

class TfmUpdateFr3 : public TfmUpdateDos {
    Q_OBJECT
public:
    explicit TfmUpdateFr3(QWidget* parent = nullptr);
};
