#pragma once

// TfmSyncOnline: the window through which the user sends the loft's data to
// the online service (the upload run, the photos) and reaches the service's
// web site and the cloud settings. The same instance holds the program's
// one online service (online::TSyncOnline), also while it is not shown.
//
// One request at a time: while one waits the buttons are disabled and a
// second click does nothing; closing the window cancels the waiting
// request and closes once it has ended.

#include <QDialog>

#include "online/SyncOnline.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;

class TfmSyncOnline : public QDialog {
    Q_OBJECT
public:
    explicit TfmSyncOnline(QWidget* parent = nullptr);
    ~TfmSyncOnline() override;

    online::TSyncOnline& Dienst() { return dienst_; }
    bool Bezig() const { return bezig_; }

    QTabWidget* PageControl1;
    QWidget *TabSheet1, *TabSheet2, *TabSheet3;
    QPlainTextEdit *DocumentMemo, *DisplayMemo;
    QPushButton *bbUploadenData, *bbUploadenDuiffotos, *bbOpenCloud, *bbInstellingen, *bbTestKnop;
    QCheckBox *cbBestePrestatiesToevoegen, *cbUploadenAdresGegevens;
    QComboBox* cbTesten;
    QLabel *lbAlleenKleineJPG, *Label2, *lbTellerGeexporteerd, *lbUploading, *lbTestServer;
    QProgressBar* ProgressBar1;

    void FormActivate();
    void bbUploadenDataClick();
    void bbUploadenDuiffotosClick();
    void bbOpenCloudClick();
    void bbInstellingenClick();
    void bbTestKnopClick();
    // The main menu's update check, run on this window's service.
    void mnUpdateControleClick();
    void FormClose();

    // The cloud backup's requests, run on this window's service also while
    // it is not shown (online::TSyncOnline); false without a request while
    // another one runs.
    bool UploadBackup(const QString& archief);
    bool ListBackups(QStringList& lijst);
    bool DownloadBackup(const QString& id, const online::TRequestFrame::Keuring& keur = {});

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    // Runs a command with the buttons disabled; a second one while it runs
    // is refused.
    void Voer(const std::function<void()>& opdracht);
    void ToonLogs();

    online::TSyncOnline dienst_;
    bool bezig_ = false;
    bool sluitNa_ = false;
};

extern TfmSyncOnline* fmSyncOnline;

namespace online {

// Creates fmSyncOnline with the start, puts its service where the main
// window, the results import and the owner settings find it, and ties the
// tool buttons "toolbutUpload" and "toolbutNaarCloud" to it.
void RegistreerOnlineForms();

// The results import's download in its online mode goes through fmSyncOnline.
void KoppelPrestatieImport();

// Opens the online service's web site for the edition.
void OpenCloudSite(Edition editie, TSettingsFile* settings);

}  // namespace online
