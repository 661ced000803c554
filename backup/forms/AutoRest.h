#pragma once

// The restore of the automatic backups: lists the "V9" + yymmdd + ".bck"
// archives of the start folder, newest first, and restores the chosen one.
// Lives for the whole run; the list is filled anew each time it shows.

#include <QDialog>
#include <QStringList>

class QLabel;
class QListWidget;
class QPushButton;

class TfmAutoRestore : public QDialog {
    Q_OBJECT
public:
    explicit TfmAutoRestore(QWidget* parent = nullptr);

    // Refills the sorted list and ListBox1 from the start folder.
    void VulLijst();
    // Keeps the five newest automatic backups and deletes the others.
    void DeleteOldBackups();
    void bbStartRestoreClick();

    QLabel* Label1;
    QListWidget* ListBox1;
    QPushButton* bbStartRestore;
    QListWidget* FileListBox1;  // hidden: the matching names of the folder

protected:
    void showEvent(QShowEvent* e) override;

private:
    QStringList lijst_;  // key + file name, sorted
};

extern TfmAutoRestore* fmAutoRestore;
