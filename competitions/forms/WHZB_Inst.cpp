/*
 * Shows the flight codes of one season in an editable grid and writes them back to that season's
 * file. The code table tabel_ is the store behind the grid: VulGrid copies it into the cells, and
 * an edit by the user goes straight back into it through itemChanged. SetJaar picks the season and
 * then loads the file and labels the rows, so it has to run before the table is used for a season.
 * The OK button checks the codes in tabel_, saves them, and closes the window when both steps
 * succeed.
 */
#include "competitions/forms/WHZB_Inst.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QShowEvent>
#include <QTableWidget>
#include <QTextEdit>
#include <QVBoxLayout>

#include "competitions/forms/CompetitieHulp.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Vorm.h"

TfmWHZB_Instel* fmWHZB_Instel = nullptr;

using competitions::WhzbCodeTabel;

TfmWHZB_Instel::TfmWHZB_Instel(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmWHZB_Instel"));
    setWindowTitle(QStringLiteral("Instellingen WHZB 2004"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    RichEdit1 = ui::Named<QTextEdit>(this, QStringLiteral("RichEdit1"));
    RichEdit1->setReadOnly(true);
    RichEdit1->setFrameStyle(QFrame::NoFrame);
    RichEdit1->setFocusPolicy(Qt::NoFocus);
    RichEdit1->setStyleSheet(QStringLiteral("QTextEdit { background: palette(window); font-weight: bold; }"));
    RichEdit1->setFixedHeight(150);
    RichEdit1->setMinimumWidth(190 + 10 * 36 + 4);
    RichEdit1->setPlainText(WhzbCodeTabel::HelpTekst(QStringLiteral("2004")).join(u'\n'));
    StringGrid1 = ui::Named<QTableWidget>(this, QStringLiteral("StringGrid1"), competitions::kWhzbRijen, 11);
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    StringGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StringGrid1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StringGrid1->horizontalHeader()->setDefaultSectionSize(36);
    StringGrid1->verticalHeader()->setDefaultSectionSize(20);
    StringGrid1->setStyleSheet(QStringLiteral("QTableWidget { color: blue; }"));
    // The width is the label column of 190, ten code columns of 36 and 4 extra, 554 in all. The
    // scroll bars are off, so a wider column or a higher row would push cells out of reach.
    StringGrid1->setFixedSize(190 + 10 * 36 + 4, competitions::kWhzbRijen * 20 + 4);
    // Each cell gets its item here, because VulGrid and ZetLabels call setText on item(r, k)
    // without a null check. Column 0 holds the row labels and is enabled but not editable.
    for (int r = 0; r < competitions::kWhzbRijen; ++r)
        for (int k = 0; k <= 10; ++k) {
            auto* it = new QTableWidgetItem;
            if (k == 0) it->setFlags(Qt::ItemIsEnabled);
            StringGrid1->setItem(r, k, it);
        }
    BitBtn1 = ui::Knop(this, QStringLiteral("BitBtn1"), QStringLiteral("OK"));
    BitBtn1->setDefault(true);
    auto* l = new QVBoxLayout(this);
    l->addWidget(RichEdit1);
    l->addWidget(StringGrid1);
    auto* knoppen = new QHBoxLayout;
    knoppen->addStretch();
    knoppen->addWidget(BitBtn1);
    l->addLayout(knoppen);

    // Connected after the items are made, so building the grid does not reach tabel_. While
    // vullen_ is set the change comes from the code itself, and column 0 is a label, so neither is
    // stored.
    connect(StringGrid1, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* it) {
        if (!vullen_ && it->column() >= 1) tabel_.SetCel(it->row(), it->column(), it->text());
    });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { ui::Guard([this] { BitBtn1Click(); }); });
}

void TfmWHZB_Instel::SetJaar(const QString& jaar) {
    Jaar = jaar;
    setWindowTitle(QStringLiteral("Instellingen WHZB ") + jaar);
    LaadInstellingen();
    ZetLabels();
}

// A read error is reported but does not stop the method: the grid is still filled, from what
// tabel_ holds at that moment.
void TfmWHZB_Instel::LaadInstellingen() {
    QString fout;
    if (!tabel_.LaadBestand(competitions::StartMap(), Jaar, &fout))
        ui::ShowMessage(QStringLiteral("Fout bij lezen van ") + WhzbCodeTabel::BestandsNaam(Jaar) + QStringLiteral("\n\n") + fout);
    const QStringList help = WhzbCodeTabel::HelpTekst(Jaar);
    if (!help.isEmpty()) RichEdit1->setPlainText(help.join(u'\n'));
    VulGrid();
}

void TfmWHZB_Instel::VulGrid() {
    // setText fires itemChanged just as typing does; the flag keeps the cells from being written
    // back into tabel_ while they are being filled from it.
    vullen_ = true;
    for (int r = 0; r < competitions::kWhzbRijen; ++r)
        for (int k = 1; k <= 10; ++k) StringGrid1->item(r, k)->setText(tabel_.Cel(r, k));
    vullen_ = false;
}

void TfmWHZB_Instel::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // A spontaneous show event comes from the window system, for instance after minimizing, and
    // needs no new labels.
    if (!e->spontaneous()) ZetLabels();
}

void TfmWHZB_Instel::ZetLabels() {
    StringGrid1->setColumnWidth(0, 190);
    const QStringList labels = WhzbCodeTabel::RijLabels(Jaar);
    if (labels.isEmpty()) return;
    vullen_ = true;
    // value(r) gives an empty string past the end of the list, so a season with six labels blanks
    // the label cells of the later rows.
    for (int r = 0; r < competitions::kWhzbRijen; ++r) StringGrid1->item(r, 0)->setText(labels.value(r));
    vullen_ = false;
}

bool TfmWHZB_Instel::BewaarInstellingen() {
    QString fout;
    if (tabel_.BewaarBestand(competitions::StartMap(), &fout)) return true;
    ui::ShowMessage(QStringLiteral("Fout bij opslaan") + QStringLiteral("\n\n") + fout);
    return false;
}

// Stops at the first bad code and leaves the window open for correction; a failed save keeps it
// open too. Spaces are let through, so "E19" and "E 19" pass while "E-19" is refused.
void TfmWHZB_Instel::BitBtn1Click() {
    // A flight code holds letters and digits only; anything else is said before the file is written.
    for (int r = 0; r < competitions::kWhzbRijen; ++r)
        for (int k = 1; k <= 10; ++k) {
            const QString c = tabel_.Cel(r, k);
            for (QChar ch : c)
                if (!ch.isLetterOrNumber() && ch != u' ') {
                    ui::ShowMessage(QStringLiteral("Ongeldige vluchtcode: ") + c);
                    return;
                }
        }
    if (BewaarInstellingen()) accept();
}
