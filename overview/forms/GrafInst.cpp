/*
 * Lets the user pick a line colour and three diary categories, and keeps both in the program's
 * settings. Showing the dialog reloads the lists and the stored choices, and hiding it writes them
 * back. Categorie, CategorieSleutel and LijnKleur read straight from the list boxes and kleur_, so
 * they give the current choice also while the dialog is closed. A category is stored by its key
 * and looked up again among the list's item data at each load, while the colour is stored as one
 * integer.
 */
#include "overview/forms/GrafInst.h"

#include <QColorDialog>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "core/Settings.h"
#include "core/Unit3.h"
#include "core/forms/hoofmenu.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Vorm.h"
#include "reports/RapportHulp.h"
#include "reports/forms/RapportVorm.h"

TfmGrafiekInstellingen* fmGrafiekInstellingen = nullptr;

namespace {

// List boxes count from 0 but the settings names from 1: k = 0 gives "GrafiekCategorie1".
QString Sleutel(int k) { return QStringLiteral("GrafiekCategorie%1").arg(k + 1); }

// The colour as the settings keep it: red + 256 x green + 65536 x blue.
int KleurNummer(const QColor& c) { return c.red() + 256 * c.green() + 65536 * c.blue(); }
// The inverse of KleurNummer, with red in the lowest byte: 255 gives pure red and 65280 (255 x
// 256) pure green. Transparency is not kept.
QColor UitNummer(int n) { return QColor(n & 0xFF, (n >> 8) & 0xFF, (n >> 16) & 0xFF); }

}  // namespace

TfmGrafiekInstellingen::TfmGrafiekInstellingen(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmGrafiekInstellingen"));
    setWindowTitle(QStringLiteral("Instellingen"));
    resize(255, 370);
    gbKleurinstellingen = ui::Groep(this, QStringLiteral("gbKleurinstellingen"), QStringLiteral("Kleurinstellingen"));
    pnLijnKleur = ui::Named<QPushButton>(gbKleurinstellingen, QStringLiteral("pnLijnKleur"));
    pnLijnKleur->setFixedSize(40, 14);
    auto* kleur = new QHBoxLayout(gbKleurinstellingen);
    kleur->addWidget(ui::Label(gbKleurinstellingen, QStringLiteral("Grafiek"), QStringLiteral("lbGrafiek")));
    kleur->addWidget(pnLijnKleur);
    kleur->addStretch(1);
    gbDagboekcategorien = ui::Groep(this, QStringLiteral("gbDagboekcategorien"), QStringLiteral("Dagboek categorieën"));
    auto* cats = new QVBoxLayout(gbDagboekcategorien);
    for (int k = 0; k < 3; ++k) {
        cbCategorie[size_t(k)] = ui::Named<QComboBox>(gbDagboekcategorien, QStringLiteral("cbCategorie%1").arg(k + 1));
        cbCategorie[size_t(k)]->setStyleSheet(QStringLiteral("color: blue; font-weight: bold"));
        cats->addWidget(cbCategorie[size_t(k)]);
    }
    BitBtn1 = ui::Knop(this, QStringLiteral("BitBtn1"), QStringLiteral("OK"));
    auto* l = new QVBoxLayout(this);
    l->addWidget(gbKleurinstellingen);
    l->addWidget(gbDagboekcategorien);
    l->addStretch(1);
    l->addWidget(BitBtn1);
    SetLijnKleur(Qt::black);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { done(ui::mrOk); });
    connect(pnLijnKleur, &QPushButton::clicked, this, [this] {
        const QColor c = QColorDialog::getColor(kleur_, this);
        if (c.isValid()) SetLijnKleur(c);
    });
    // Loads here as well as in showEvent, so that the stored colour and categories can be read
    // before the dialog has ever been opened.
    ui::Guard([this] { LoadInstellingen(); });
}

void TfmGrafiekInstellingen::SetLijnKleur(const QColor& kleur) {
    kleur_ = kleur;
    pnLijnKleur->setStyleSheet(QStringLiteral("background-color: %1; border: 1px inset gray").arg(kleur.name()));
}

QString TfmGrafiekInstellingen::Categorie(int k) const {
    const QComboBox* c = cbCategorie[size_t(k)];
    // Entry 0 is the blank one and an empty list has index -1, so the test on > 0 turns both into
    // "none".
    return c->currentIndex() > 0 ? c->currentText() : QString();
}

QString TfmGrafiekInstellingen::CategorieSleutel(int k) const {
    const QComboBox* c = cbCategorie[size_t(k)];
    return c->currentIndex() > 0 ? c->currentData().toString() : QString();
}

void TfmGrafiekInstellingen::LoadInstellingen() {
    TSettingsFile* s = fmHoofdScherm ? fmHoofdScherm->SettingsFile() : nullptr;
    // The two lists run in step: names.at(i) belongs to sleutels.at(i). Entry 0 is the blank
    // choice, with an empty key.
    QStringList namen{QStringLiteral(" ")}, sleutels{QString()};
    if (core::DM && core::DM->tbDiaryCat.Active()) {
        db::Dataset& cat = core::DM->tbDiaryCat;
        reports::BronUit uit(core::DM->dsDiaryCat);
        for (cat.First(); !cat.Eof(); cat.Next()) {
            namen << cat.FieldByName("CategorieWeergave").AsString();
            sleutels << reports::ZonderSlotspaties(cat.FieldByName("CategorieSleutel").AsString());
        }
        cat.First();
    }
    for (int k = 0; k < 3; ++k) {
        QComboBox* c = cbCategorie[size_t(k)];
        c->clear();
        for (int i = 0; i < namen.size(); ++i) c->addItem(namen.at(i), sleutels.at(i));
        const QString bewaard = s ? s->ReadString(Sleutel(k)) : QString();
        // findData gives -1 for a stored key that is no longer among the categories, and that
        // falls back to entry 0, just as an empty setting does. With categories A and B, a stored
        // key of B gives index 2.
        const int i = bewaard.isEmpty() ? 0 : c->findData(bewaard);
        c->setCurrentIndex(i > 0 ? i : 0);
    }
    // A stored 0 gives black, the same colour the constructor starts with.
    if (s) SetLijnKleur(UitNummer(s->ReadInteger(QStringLiteral("GrafiekKleur"))));
}

void TfmGrafiekInstellingen::SaveInstellingen() {
    TSettingsFile* s = fmHoofdScherm ? fmHoofdScherm->SettingsFile() : nullptr;
    if (!s) return;
    // The blank entry has an empty key, so "none" is stored as an empty text, which
    // LoadInstellingen reads back as entry 0.
    for (int k = 0; k < 3; ++k) s->WriteString(Sleutel(k), cbCategorie[size_t(k)]->currentData().toString());
    s->WriteInteger(QStringLiteral("GrafiekKleur"), KleurNummer(kleur_));
}

void TfmGrafiekInstellingen::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Spontaneous events come from the window system, for instance on a restore after minimising.
    // Reloading then would replace choices that have not been saved yet.
    if (!e->spontaneous()) ui::Guard([this] { LoadInstellingen(); });
}

void TfmGrafiekInstellingen::hideEvent(QHideEvent* e) {
    QDialog::hideEvent(e);
    // Every way of closing hides the dialog, so the choices are also saved when it is closed
    // without OK.
    if (!e->spontaneous()) ui::Guard([this] { SaveInstellingen(); });
}
