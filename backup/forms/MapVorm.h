#pragma once

// The common frame of the backup and restore dialogs: a group with the
// drive box and the folder list, the start button, "Annuleren", a hidden
// help button and the status bar with one panel.

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QStatusBar;
class QVBoxLayout;
class TDirectoryListBox;

namespace backup {

class TMapVorm : public QDialog {
    Q_OBJECT
public:
    TMapVorm(QWidget* parent, const QString& naam, const QString& caption, const QString& groep,
             const QString& startNaam, const QString& startCaption, int helpContext);

    // The folder chosen, whole.
    QString Map() const;
    // Sets the folder (and the drive it lies on).
    void SetMap(const QString& map);
    // The status text, painted at once.
    void Status(const QString& tekst);

    QGroupBox* GroupBox1;
    QComboBox* DriveComboBox1;
    TDirectoryListBox* DirectoryListBox1;
    QPushButton* bbStart;
    QPushButton* bbAnnuleren;
    QPushButton* bbHelp;
    QStatusBar* StatusBar1;

protected:
    // Where a form puts its own controls, between the group and the buttons.
    QVBoxLayout* Midden() const { return midden_; }
    void showEvent(QShowEvent* e) override;
    void DriveComboBox1DropDown();

private:
    QVBoxLayout* midden_;
};

}  // namespace backup
