#pragma once

// The choice of the data location: a drive (a mounted file system) and a
// folder list in which the user walks to the folder that holds the data.
// The dialog lives for the whole run; "Netwerk" opens it on the data
// location in use. Browsing never changes the program's current folder.

#include <QDialog>
#include <QStringList>

class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;

// The folder list: the folder's parents from the root down, the folder
// itself, then its subfolders. Activating an entry (double click, Enter)
// makes it the folder; one on a disk that does not answer in a few seconds
// is said as such ("Map ... antwoordt niet: ...", with what the user can
// do), and the list stays.
class TDirectoryListBox : public QWidget {
    Q_OBJECT
public:
    explicit TDirectoryListBox(QWidget* parent = nullptr);
    const QString& Directory() const { return directory_; }
    void SetDirectory(const QString& path);
    QListWidget* List() const { return list_; }

signals:
    void Changed(const QString& directory);

private:
    QListWidget* list_;
    QString directory_;
};

// The drives of the folder choices: the mounted file systems that hold
// files, the root first; a disk that does not answer within a moment is
// left out. It may take that moment: it is asked off the window's thread.
QStringList Stations();

// The drive of those that the folder lies on (by its path: no disk is asked).
QString Station(const QString& map, const QStringList& stations);

class TfmMapDialog : public QDialog {
    Q_OBJECT
public:
    explicit TfmMapDialog(QWidget* parent = nullptr);

    // The folder chosen in the folder list, whole.
    QString Directory() const;

    QGroupBox* GroupBox1;
    QLabel* Label1;
    QComboBox* DriveComboBox1;
    TDirectoryListBox* DirectoryListBox1;
    QGroupBox* GroupBox2;
    QLabel* lbDatabaseLocation;
    QPushButton* BitBtn1;
    QPushButton* bbAnnuleren;

signals:
    // The drives are listed, after the dialog was shown.
    void StationsBekend();

protected:
    void showEvent(QShowEvent* e) override;

private:
    QStringList stations_;
    int stationsVraag_ = 0;
    void VulStations();
    void StationGekozen(int index);
    void MapGewijzigd(const QString& map);
};

extern TfmMapDialog* fmMapDialog;
