#pragma once

// TfmUpdateWNL1: the import of the older Windows editions 1 to 8. The main
// window tells it the version (SetVersie); the user picks the older
// edition's folder, which must hold a marker of that version, and starts
// the conversion: the older tables are copied, repaired, and the settings
// file and (when ticked) the photos come along.

#include <QDialog>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTreeView;

namespace legacy {
class TMapKeuze;
}

class TfmUpdateWNL1 : public QDialog {
    Q_OBJECT
public:
    explicit TfmUpdateWNL1(QWidget* parent = nullptr);
    ~TfmUpdateWNL1() override;

    void SetVersie(const QString& versie);
    const QString& Versie() const { return versie_; }
    bool CheckFolder();
    void bbStartConversieClick();
    // Moves the folder list to the folder (as choosing it there does).
    void KiesMap(const QString& map);
    QString GekozenMap() const;

    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QComboBox* DriveComboBox1;
    QTreeView* DirectoryListBox1;
    QLineEdit* edDirectory;
    QCheckBox* cbFotosOvernemen;
    QPushButton* bbStartConversie;
    QPushButton* bbAnnuleren;
    QPushButton* BitBtn1;
    QStatusBar* StatusBar1;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void Status(const QString& tekst);
    QString versie_;
    bool belgischFrans_ = false;
    std::unique_ptr<legacy::TMapKeuze> map_;
};
