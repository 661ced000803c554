/*
 * Edits the column layout of the printed lists, with the widgets as a view on layout_, which holds
 * ticks, widths, positions, header text and the selected field. User input reaches layout_ at once
 * through the signals; ToonLayout writes layout_ to the widgets and LeesScherm reads them back.
 * Showing the dialog loads the stored layout of the current mode, and OK computes the print
 * columns, saves and closes. Fields are numbered from 1, so index 0 of the widget arrays stays
 * null.
 */
#include "lists/forms/DsLayout.h"

#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <algorithm>

#include "core/Settings.h"
#include "core/forms/hoofmenu.h"
#include "lists/forms/LijstVormHulp.h"
#include "platform/ui/Vorm.h"

TfmDfSelLayout* fmDfSelLayout = nullptr;

namespace {

// Null while there is no main window; LaadLayout and BewaarLayout then skip the store.
TSettingsFile* Instellingen() { return fmHoofdScherm ? fmHoofdScherm->SettingsFile() : nullptr; }

// The top of a row in the group box; a position far outside 1..26 (only
// from a hand-edited settings file) is shown at the edge.
int RijBoven(int positie) { return std::clamp(positie, -1, lists::kVelden + 2) * 24 + 7; }

}  // namespace

TfmDfSelLayout::TfmDfSelLayout(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmDfSelLayout"));
    setWindowTitle(QStringLiteral("Lijstlayout"));
    resize(565, 721);
    GroupBox1 = ui::Groep(this, QStringLiteral("GroupBox1"), QStringLiteral("Selectie van de velden"));
    // Rows are 24 high with their top at position times 24 plus 7: position 1 is at 31, under the
    // headings, and position 26 at 631, ending at 655 within the box height of 688.
    GroupBox1->setGeometry(8, 8, 300, (lists::kVelden + 2) * 24 + 16);
    ui::Label(GroupBox1, QStringLiteral("Veld"), QStringLiteral("lbVeld"))->move(16, 14);
    ui::Label(GroupBox1, QStringLiteral("Grootte"), QStringLiteral("lbGrootte"))->move(136, 14);
    for (int v = 1; v <= lists::kVelden; ++v) {
        const QString naam = QString::fromLatin1(lists::LayoutVeld(v).naam);
        pan[v] = ui::Named<QFrame>(GroupBox1, QStringLiteral("pan") + naam);
        pan[v]->resize(214, 24);
        pan[v]->setAutoFillBackground(true);
        // Tick box and width are children of the frame, so PlaatsVelden moves a whole row by
        // moving its frame.
        chk[v] = ui::Named<QCheckBox>(pan[v], QStringLiteral("chk") + naam, QString::fromLatin1(lists::LayoutVeld(v).opschrift));
        chk[v]->move(8, 3);
        chk[v]->resize(118, 18);
        ed[v] = ui::Edit(pan[v], QStringLiteral("ed") + naam, 32767, 40);
        ed[v]->move(128, 1);
        pan[v]->installEventFilter(this);
        chk[v]->installEventFilter(this);
        ed[v]->installEventFilter(this);
        connect(chk[v], &QCheckBox::toggled, this, [this, v](bool aan) { layout_.aangevinkt[size_t(v)] = aan; });
        connect(ed[v], &QLineEdit::textChanged, this, [this, v](const QString& t) { layout_.breedteTekst[size_t(v)] = t; });
    }
    spOmhoog = ui::Knop(GroupBox1, QStringLiteral("spOmhoog"), QString(), QStringLiteral("Omhoog"));
    spOmhoog->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    spOmhoog->setGeometry(236, 300, 32, 32);
    spOmlaag = ui::Knop(GroupBox1, QStringLiteral("spOmlaag"), QString(), QStringLiteral("Omlaag"));
    spOmlaag->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    spOmlaag->setGeometry(236, 340, 32, 32);
    ui::Label(this, QStringLiteral("Koptekst"), QStringLiteral("lbKoptekst"))->setGeometry(320, 16, 200, 18);
    edKoptekst = ui::Edit(this, QStringLiteral("edKoptekst"), 32767);
    edKoptekst->setGeometry(320, 36, 230, 24);
    connect(edKoptekst, &QLineEdit::textChanged, this, [this](const QString& t) { layout_.koptekst = t; });
    btStandaardInstelling = ui::Knop(this, QStringLiteral("btStandaardInstelling"), QStringLiteral("Standaard instelling"));
    btStandaardInstelling->setGeometry(320, 80, 160, 28);
    bbOK = ui::Named<QPushButton>(this, QStringLiteral("bbOK"), QStringLiteral("OK"));
    bbOK->setDefault(true);
    bbOK->setGeometry(320, 660, 100, 28);

    lists::BijKlik(spOmhoog, this, [this] { Omhoog(); });
    lists::BijKlik(spOmlaag, this, [this] { Omlaag(); });
    lists::BijKlik(btStandaardInstelling, this, [this] { StandaardLayout(); });
    lists::BijKlik(bbOK, this, [this] {
        // accept comes last, so an exception while computing or saving leaves the dialog open.
        BerekenKolommen();
        BewaarLayout();
        accept();
    });
    // Made with the standard layout, then the stored layout of the list by code.
    StandaardLayout();
    LaadLayout();
    BerekenKolommen();
}

// Changes no widget; the layout of the new mode appears with LaadLayout, which showEvent calls.
void TfmDfSelLayout::SetModus(int modus) { layout_.SetModus(modus); }

void TfmDfSelLayout::ToonLayout() {
    for (int v = 1; v <= lists::kVelden; ++v) {
        // Without the blockers setChecked and setText would fire the handlers that write to
        // layout_; this way the values go in one direction.
        const QSignalBlocker b1(chk[v]), b2(ed[v]);
        chk[v]->setChecked(layout_.aangevinkt[size_t(v)]);
        ed[v]->setText(layout_.breedteTekst[size_t(v)]);
    }
    const QSignalBlocker b(edKoptekst);
    edKoptekst->setText(layout_.koptekst);
    PlaatsVelden();
    KleurRijen();
}

void TfmDfSelLayout::LeesScherm() {
    for (int v = 1; v <= lists::kVelden; ++v) {
        layout_.aangevinkt[size_t(v)] = chk[v]->isChecked();
        layout_.breedteTekst[size_t(v)] = ed[v]->text();
    }
    layout_.koptekst = edKoptekst->text();
}

void TfmDfSelLayout::LaadLayout() {
    // Without a settings file layout_ keeps what it holds, and that is shown.
    if (const TSettingsFile* s = Instellingen()) layout_.LaadLayout(*s);
    layout_.SelecteerVeld(1);
    ToonLayout();
}

void TfmDfSelLayout::BerekenKolommen() {
    LeesScherm();
    layout_.BerekenKolommen();
}

void TfmDfSelLayout::BewaarLayout() {
    LeesScherm();
    if (TSettingsFile* s = Instellingen()) layout_.BewaarLayout(*s);
}

void TfmDfSelLayout::StandaardLayout() {
    // Brings layout_ level with the widgets before the standard layout is applied to it.
    LeesScherm();
    layout_.StandaardLayout();
    ToonLayout();
}

QString TfmDfSelLayout::GetKoptekst() const { return edKoptekst->text(); }

void TfmDfSelLayout::SelecteerVeld(int veld) {
    layout_.SelecteerVeld(veld);
    KleurRijen();
}

void TfmDfSelLayout::Omhoog() {
    // The colours sit on the frames and travel with them, so placing the rows again is enough.
    layout_.Omhoog();
    PlaatsVelden();
}

void TfmDfSelLayout::Omlaag() {
    layout_.Omlaag();
    PlaatsVelden();
}

void TfmDfSelLayout::PlaatsVelden() {
    for (int v = 1; v <= lists::kVelden; ++v) pan[v]->move(8, RijBoven(layout_.positie[size_t(v)]));
}

void TfmDfSelLayout::KleurRijen() {
    for (int v = 1; v <= lists::kVelden; ++v) {
        const bool gekozen = v == layout_.Geselecteerd();
        // Starts from the dialog's own palette for each field, so a row that is no longer selected
        // gets its normal colours back.
        QPalette p = palette();
        p.setColor(QPalette::Window, gekozen ? p.color(QPalette::Highlight) : p.color(QPalette::Button));
        p.setColor(QPalette::WindowText, gekozen ? p.color(QPalette::HighlightedText) : p.color(QPalette::WindowText));
        pan[v]->setPalette(p);
        chk[v]->setPalette(p);
    }
}

void TfmDfSelLayout::BreedteVerlaten(int veld) {
    bool ok = false;
    // An empty text, "12a" or a number too large for int becomes "0", while " 12 " stays as typed.
    // setText fires textChanged, which carries the "0" into layout_.
    ed[veld]->text().trimmed().toInt(&ok);
    if (!ok) ed[veld]->setText(QStringLiteral("0"));
}

void TfmDfSelLayout::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (e->spontaneous()) return;
    if (fmHoofdScherm) setFont(fmHoofdScherm->font());
    // Changes that were not saved through OK give way to the stored layout at the next show.
    ui::Guard([this] { LaadLayout(); });
}

bool TfmDfSelLayout::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut) {
        for (int v = 1; v <= lists::kVelden; ++v) {
            if (e->type() == QEvent::FocusOut) {
                if (o == ed[v]) BreedteVerlaten(v);
                continue;
            }
            if (o == pan[v] || o == chk[v] || o == ed[v]) {
                // A press on the bare frame selects the row; a press on the tick box or width
                // field does not, as their FocusIn does that. The event is passed on, so the
                // controls still react to it.
                if (e->type() == QEvent::FocusIn || o == pan[v]) SelecteerVeld(v);
                break;
            }
        }
    }
    return QDialog::eventFilter(o, e);
}
