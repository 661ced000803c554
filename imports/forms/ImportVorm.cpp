/*
 * Builds the widgets for import dialogs (level rows, folder choice, status bar) and runs an import
 * with its reporting. NiveauItems makes a list in which the position equals the level number,
 * VulLijsten puts it in the combo boxes, and Keuze reads the positions back as the assignment.
 * VoerImportUit gives the run its tables, refreshes the open datasets of core::DM and then shows
 * the outcome. Where core::DM is used it may be null: names and data folder are then empty and
 * there is nothing to refresh.
 */
#include "imports/forms/ImportVorm.h"

#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <optional>
#include <stdexcept>

#include "core/Unit3.h"
#include "core/forms/Help.h"
#include "core/forms/HelpContexten.h"
#include <QVBoxLayout>
#include "platform/ui/Dialogs.h"
#include "platform/ui/Vorm.h"
#include "platform/shell/Shell.h"

namespace imports {

namespace {

// Rows 2 to 4 have names outside the numbered series: row 1 is "lbPijl1", row 2 is "Label6", row 5
// is "lbPijl5".
QString PijlNaam(int k) {
    switch (k) {
        case 2: return QStringLiteral("Label6");
        case 3: return QStringLiteral("Label7");
        case 4: return QStringLiteral("Label8");
        default: return QStringLiteral("lbPijl%1").arg(k);
    }
}

}  // namespace

// Rows count from 1 and the member arrays are indexed with that number, so they need room for
// rijen + 1 elements. The headings take grid rows 0 and 1, which puts row k on grid row k + 1 and
// the button below the last one. Until ToonRijen is called, all rows count as shown.
TNiveauGroep::TNiveauGroep(QWidget* parent, int rijen) : QGroupBox(parent), rijen_(rijen), getoond_(rijen) {
    setObjectName(QStringLiteral("gbNiveaus"));
    setTitle(QStringLiteral("Overzetten prestatieniveaus"));
    auto* g = new QGridLayout(this);
    auto kop = [this](const char* naam, const char* tekst) { return ui::Label(this, QString::fromUtf8(tekst), QString::fromLatin1(naam)); };
    g->addWidget(kop("Label1", "Prestatieniveaus"), 0, 0);
    g->addWidget(kop("Label2", "prestatiebestand"), 1, 0);
    g->addWidget(kop("Label4", "Veldrinax"), 0, 2);
    g->addWidget(kop("Label5", "Niveaus"), 1, 2);
    for (int k = 1; k <= rijen; ++k) {
        lbDiskNiveau[size_t(k)] = ui::Label(this, QString(), QStringLiteral("lbDiskNiveau%1").arg(k));
        lbDiskNiveau[size_t(k)]->setStyleSheet(QStringLiteral("color: blue;"));
        lbPijl[size_t(k)] = ui::Label(this, QStringLiteral("========>"), PijlNaam(k));
        cbNiv[size_t(k)] = ui::Named<QComboBox>(this, QStringLiteral("cbNiv%1").arg(k));
        cbNiv[size_t(k)]->setMaxVisibleItems(9);
        cbNiv[size_t(k)]->setMinimumWidth(ui::Breedte(110, cbNiv[size_t(k)]));
        g->addWidget(lbDiskNiveau[size_t(k)], k + 1, 0);
        g->addWidget(lbPijl[size_t(k)], k + 1, 1);
        g->addWidget(cbNiv[size_t(k)], k + 1, 2);
    }
    bbStartLezen = ui::Named<QPushButton>(this, QStringLiteral("bbStartLezen"), QStringLiteral("Start toevoegen"));
    bbStartLezen->setDefault(true);
    g->addWidget(bbStartLezen, rijen + 2, 2);
    g->setColumnStretch(2, 1);
}

void TNiveauGroep::VulLijsten(const QStringList& items) {
    for (int k = 1; k <= rijen_; ++k) {
        QComboBox* cb = cbNiv[size_t(k)];
        // The choice is kept by position and not by text, since the position is the level number.
        const int keuze = cb->currentIndex();
        bool gelijk = cb->count() == items.size();
        for (int i = 0; gelijk && i < items.size(); ++i) gelijk = cb->itemText(i) == items[i];
        // Refilling changes the current index and so emits signals; a list with the same texts is
        // left alone.
        if (gelijk) continue;
        cb->clear();
        cb->addItems(items);
        // With 9 items a choice of 12 falls back to the first item, as does a box without a
        // choice.
        cb->setCurrentIndex(keuze >= 0 && keuze < items.size() ? keuze : 0);
    }
}

void TNiveauGroep::ToonRijen(int n) {
    // Keuze loops up to this number, so it may not exceed the rows that exist, even when 16 levels
    // are asked of 8 rows.
    getoond_ = std::min(n, rijen_);
    for (int k = 1; k <= rijen_; ++k) {
        lbDiskNiveau[size_t(k)]->setVisible(k <= n);
        lbPijl[size_t(k)]->setVisible(k <= n);
        cbNiv[size_t(k)]->setVisible(k <= n);
    }
}

void TNiveauGroep::ZetLabel(int k, const QString& tekst) {
    if (k >= 1 && k <= rijen_) lbDiskNiveau[size_t(k)]->setText(tekst);
}

Toewijzing TNiveauGroep::Keuze() const {
    // Rows that are not shown keep the value from GeenToewijzing, so a choice left behind in a
    // hidden combo box has no effect.
    Toewijzing t = GeenToewijzing();
    for (int k = 1; k <= getoond_; ++k) t[size_t(k)] = cbNiv[size_t(k)]->currentIndex();
    return t;
}

// Without metMap this constructor does not make the folder box and its two buttons, so code for
// such a form must not use them. The layouts boven and midden are members, so more widgets can be
// added to them afterwards.
TImportVorm::TImportVorm(QWidget* parent, const QString& naam, int rijen, int aantalPanelen, int breedte, bool metMap)
    : QDialog(parent) {
    setObjectName(naam);
    setWindowTitle(QStringLiteral("Toevoegen prestatie-bestand TESSARION"));
    setModal(true);
    core::KoppelHelp(this, core::help::Prestatiebestand);
    boven = new QGridLayout;
    if (metMap) {
        DriveComboBox1 = MaakMapKeuze(this);
        bbBladeren = ui::Knop(this, QStringLiteral("bbBladeren"), QStringLiteral("..."));
        bbBladeren->setFixedWidth(ui::Breedte(30, bbBladeren));
        bbToevoegen = ui::Knop(this, QStringLiteral("bbToevoegen"), QStringLiteral("Toevoegen prestatiebestand"));
        boven->addWidget(DriveComboBox1, 0, 0);
        boven->addWidget(bbBladeren, 0, 1);
        boven->addWidget(bbToevoegen, 1, 0, 1, 2);
        connect(bbBladeren, &QPushButton::clicked, this, [this] {
            const QString map = ui::GetExistingDirectory(this, QStringLiteral("Zoek map"), GekozenMap(DriveComboBox1));
            // A cancelled dialog returns an empty name and leaves the choice as it was.
            if (!map.isEmpty()) ZetMap(DriveComboBox1, map);
        });
    }
    gbNiveaus = new TNiveauGroep(this, rijen);
    StatusBar1 = MaakStatusBalk(this, aantalPanelen, breedte, panelen);
    midden = new QHBoxLayout;
    midden->addWidget(gbNiveaus);
    auto* v = new QVBoxLayout(this);
    // The main layout takes ownership of the layouts added to it.
    v->addLayout(boven);
    v->addLayout(midden, 1);
    v->addWidget(StatusBar1);
}

// "niet toevoegen" takes position 0, so level m stands at position m. With names "A" and "B",
// aantal 3 and hoekHaken the list is "niet toevoegen", "A", "B", "<3>"; without hoekHaken the last
// text is empty.
QStringList NiveauItems(int aantal, bool hoekHaken) {
    QStringList items = {QStringLiteral("niet toevoegen")};
    const QStringList namen = core::DM ? EigenaarNiveaus(core::DM->tbEigenaar) : QStringList();
    for (int m = 1; m <= aantal; ++m) {
        const QString naam = m <= namen.size() ? namen[m - 1] : QString();
        items << (naam.isEmpty() && hoekHaken ? QStringLiteral("<%1>").arg(m) : naam);
    }
    return items;
}

QComboBox* MaakMapKeuze(QWidget* parent) {
    auto* cb = ui::Named<QComboBox>(parent, QStringLiteral("DriveComboBox1"));
    cb->setEditable(true);
    // Pressing Enter does not add typed text to the list; GekozenMap picks it up from the edit
    // field.
    cb->setInsertPolicy(QComboBox::NoInsert);
    // Fixed places and the media mounted below them: asking the system for
    // every volume may hang on a network share that is gone.
    QStringList plaatsen = {shell::StartFolder(), QDir::homePath()};
    for (const char* wortel : {"/media", "/mnt", "/run/media"}) {
        const QDir d(QString::fromLatin1(wortel));
        if (!d.exists()) continue;
        for (const QString& sub : d.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
            const QDir onder(d.filePath(sub));
            // Both depths are offered, since a medium may be mounted straight below the root or
            // one folder deeper, below a user's name.
            plaatsen << onder.absolutePath();
            for (const QString& medium : onder.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
                plaatsen << onder.filePath(medium);
        }
    }
    plaatsen.removeDuplicates();
    // The text shows the separators of the platform, while the item data keeps the path in Qt's
    // form for GekozenMap and ZetMap.
    for (const QString& p : plaatsen) cb->addItem(QDir::toNativeSeparators(p), p);
    cb->setCurrentIndex(1);
    return cb;
}

void ZetMap(QComboBox* keuze, const QString& map) {
    if (map.isEmpty()) return;
    // Compares the stored paths, not the shown texts; a folder not listed yet is added at the end
    // and chosen.
    const int i = keuze->findData(map);
    if (i >= 0) {
        keuze->setCurrentIndex(i);
        return;
    }
    keuze->addItem(QDir::toNativeSeparators(map), map);
    keuze->setCurrentIndex(keuze->count() - 1);
}

QString GekozenMap(const QComboBox* keuze) {
    const QString tekst = keuze->currentText();
    const int i = keuze->currentIndex();
    // After typing, the index may still point at the item picked before. Only when its text equals
    // the edit field does the stored path count; otherwise the typed text does.
    if (i >= 0 && keuze->itemText(i) == tekst) return keuze->itemData(i).toString();
    return QDir::fromNativeSeparators(tekst);
}

// The labels are appended to panels in order, so with a list that starts empty, panels[i] is the
// label named "Panel" plus i.
QStatusBar* MaakStatusBalk(QWidget* parent, int panelen, int breedte, QList<QLabel*>& panels) {
    auto* s = ui::Named<QStatusBar>(parent, QStringLiteral("StatusBar1"));
    s->setSizeGripEnabled(false);
    for (int i = 0; i < panelen; ++i) {
        auto* l = new QLabel(s);
        l->setObjectName(QStringLiteral("Panel%1").arg(i));
        l->setMinimumWidth(breedte);
        s->addWidget(l);
        panels << l;
    }
    return s;
}

QString DataMap() { return core::DM ? core::DM->tbVluchten.DatabaseName() : QString(); }

void ToonPaneel(QLabel* paneel, const QString& tekst) {
    paneel->setText(tekst);
    // Draws at once: setText alone only schedules a repaint, which would wait while a long import
    // keeps the event loop busy.
    paneel->repaint();
}

// Returns true or throws, never false. A stopped run throws its reason after the refused records
// have been shown, and slotTekst appears only when there was no stop.
bool VoerImportUit(const std::function<ImportVerslag(ImportTabellen&)>& run, const QString& slotTekst) {
    // Lives outside the block below, so that the report outlasts the tables, the guards and the
    // hourglass, which are all gone before a message opens.
    std::optional<ImportVerslag> verslag;
    {
        ui::Zandloper zandloper;
        std::vector<std::unique_ptr<db::ControlsDisabledGuard>> stil;
        if (core::DM)
            for (db::Dataset* ds : {&core::DM->tbVluchten, &core::DM->tbPrest, &core::DM->tbDuiven})
                if (ds->Active()) stil.push_back(std::make_unique<db::ControlsDisabledGuard>(*ds));
        ImportTabellen tabellen(DataMap());
        verslag = run(tabellen);
        if (core::DM)
            for (db::Dataset* ds : {&core::DM->tbVluchten, &core::DM->tbPrest, &core::DM->tbDuiven})
                if (ds->Active() && !ds->Editing()) ds->Refresh();
    }
    if (!verslag->geweigerd.Leeg()) ui::ShowMessage(QStringLiteral("Niet ingelezen:\n") + verslag->geweigerd.Samenvatting());
    if (verslag->stop) throw std::runtime_error(verslag->stop->toStdString());
    if (!slotTekst.isEmpty()) ui::ShowMessage(slotTekst);
    return true;
}

}  // namespace imports
