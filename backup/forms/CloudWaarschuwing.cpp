/*
 * Shows a reminder in the language of the edition, with a button that opens the settings on the
 * cloud page. The texts are set at each show and not in the constructor, so they follow the
 * edition of that moment, and the window is then sized to fit them. Closing the dialog ends in
 * done, which stores the choice of the check box before the window goes.
 */
#include "backup/forms/CloudWaarschuwing.h"

#include <QCheckBox>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/Settings.h"
#include "core/forms/Gebruik.h"
#include "core/forms/hoofmenu.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Vorm.h"

TfmCloudBackupWaarschuwing* fmCloudBackupWaarschuwing = nullptr;

TfmCloudBackupWaarschuwing::TfmCloudBackupWaarschuwing(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmCloudBackupWaarschuwing"));
    setWindowTitle(QStringLiteral("CloudBackup"));
    Label1 = ui::Label(this, QString(), QStringLiteral("Label1"));
    Label2 = ui::Label(this, QString(), QStringLiteral("Label2"));
    // Wrapped labels make the needed height depend on the width, which showEvent takes into
    // account.
    for (QLabel* l : {Label1, Label2}) l->setWordWrap(true);
    chkNietMeerWeergeven = ui::Named<QCheckBox>(this, QStringLiteral("chkNietMeerWeergeven"),
                                                QStringLiteral("Deze melding niet meer weergeven"));
    bbInstellingen = ui::Knop(this, QStringLiteral("bbInstellingen"), QStringLiteral("&Instellingen"));
    auto* form = new QVBoxLayout(this);
    form->addWidget(Label1);
    form->addWidget(Label2);
    form->addWidget(bbInstellingen, 0, Qt::AlignCenter);
    form->addWidget(chkNietMeerWeergeven);
    setMinimumWidth(ui::Breedte(420, this));
    connect(bbInstellingen, &QPushButton::clicked, this, [this] { ui::Guard([this] { bbInstellingenClick(); }); });
}

void TfmCloudBackupWaarschuwing::showEvent(QShowEvent* e) {
    // The texts come first, since the height worked out below depends on them.
    FormActivate();
    // The sentences wrap: the window takes the height they need.
    layout()->activate();
    // heightForWidth gives -1 when the layout's height does not depend on its width; the height of
    // the size hint is used then.
    resize(width(), heightForWidth(width()) > 0 ? heightForWidth(width()) : sizeHint().height());
    QDialog::showEvent(e);
}

void TfmCloudBackupWaarschuwing::FormActivate() {
    // Without a main window the edition is None, which gets the English texts in the last branch.
    const Edition editie = fmHoofdScherm ? fmHoofdScherm->GetEdition() : Edition::None;
    if (editie == Edition::NL || editie == Edition::BENL) {
        Label1->setText(QStringLiteral("Met deze versie van Veldrinax kunnen ook beveiligingen in Veldrinax-Cloud worden gemaakt."));
        Label2->setText(QStringLiteral("Via onderstaande knop gaat u rechtstreeks naar de instellingen om deze mogelijkheid te activeren."));
    } else if (editie == Edition::DE) {
        Label1->setText(QStringLiteral("Mit dieser Version von Veldrinaxm können Datensicherungen auch in der Veldrinax-Cloud erstellt werden."));
        Label2->setText(QStringLiteral("Verwenden Sie die Schaltfläche unten, um direkt zu den Einstellungen zu gelangen und diese Option zu aktivieren."));
    } else {
        Label1->setText(QStringLiteral("With this version of Veldrinax you can also make backups in VeldrinaxCloud"));
        Label2->setText(QStringLiteral("Use the button below to go directly to the settings to activate this option."));
    }
}

void TfmCloudBackupWaarschuwing::bbInstellingenClick() {
    if (!fmGebruiker) return;
    // The page is chosen before the window is shown, so the settings open on it.
    fmGebruiker->PageControl1->setCurrentWidget(fmGebruiker->tsCloud);
    ui::ShowModal(fmGebruiker);
}

void TfmCloudBackupWaarschuwing::FormClose() {
    // Only false is written here: a cleared box leaves the setting as it is, and without a main
    // window or settings file nothing is stored.
    if (chkNietMeerWeergeven->isChecked() && fmHoofdScherm && fmHoofdScherm->SettingsFile())
        fmHoofdScherm->SettingsFile()->WriteBool(QStringLiteral("ToonCloudBackupWaarschuwing"), false);
}

void TfmCloudBackupWaarschuwing::done(int r) {
    FormClose();
    QDialog::done(r);
}
