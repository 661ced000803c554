/*
 * Draws one month in a table of seven rows by seven columns and lets the user choose which month.
 * The cell texts are the grid's record of where a day sits: VulKalender writes them, and DagIn,
 * CelVan, Kleur and the click handler read them back. A new month, selected day or set of marks
 * ends in a recolouring by Kleur. The choice widget keeps month and year in its two editors; after
 * a user's change Toon reads them and emits Tonen when the year is usable.
 */
#include "diary/forms/MaandRooster.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>

#include "core/Hulpfuncties.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Vorm.h"

#include "diary/Dagboek.h"

namespace {
const char* const kKort[] = {"Ma", "Di", "Wo", "Do", "Vr", "Za", "Zo"};
}

TMaandRooster::TMaandRooster(QWidget* parent, const QString& name) : QTableWidget(7, 7, parent) {
    setObjectName(name);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setDefaultSectionSize(30);
    verticalHeader()->setDefaultSectionSize(20);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFixedSize(7 * 30 + 4, 7 * 20 + 4);
    // Every cell gets its item here, owned by the table from then on, so the other methods use
    // item(r, c) without a null test.
    for (int r = 0; r < 7; ++r)
        for (int c = 0; c < 7; ++c) {
            auto* item = new QTableWidgetItem;
            item->setTextAlignment(Qt::AlignCenter);
            setItem(r, c, item);
        }
    for (int c = 0; c < 7; ++c) item(0, c)->setText(QString::fromLatin1(kKort[c]));
    connect(this, &QTableWidget::cellClicked, this, [this](int r, int c) {
        // DagIn gives 0 for the names row and for blank cells, so a click there emits nothing.
        if (const int dag = DagIn(r, c)) emit DagGekozen(dag);
    });
}

void TMaandRooster::VulKalender(int jaar, int maand) {
    const int w1 = diary::DagVanWeek(QDate(jaar, maand, 1));
    const int dagen = diary::AantalDagen(jaar, maand);
    // All day cells are blanked first; a number left from the previous month would be read back by
    // DagIn as a day.
    for (int r = 1; r < 7; ++r)
        for (int c = 0; c < 7; ++c) item(r, c)->setText(QString());
    // With the 1st on a Sunday (w1 = 7), day 31 lands in row 43 / 7 = 6, the last row, so even the
    // longest month fits.
    for (int n = 1; n <= dagen; ++n) item((w1 + n + 5) / 7, (w1 + n - 2) % 7)->setText(QString::number(n));
    // A selected 31 becomes 30 in April, and stays 30 when a longer month is filled in afterwards.
    if (gekozen_ > dagen) gekozen_ = dagen;
    Kleur();
}

void TMaandRooster::SetGekozenDag(int dag) {
    gekozen_ = dag;
    Kleur();
}

void TMaandRooster::SetMarkering(const std::array<bool, 32>& markering) {
    markering_ = markering;
    Kleur();
}

int TMaandRooster::DagIn(int rij, int kolom) const {
    if (rij < 1 || rij > 6 || kolom < 0 || kolom > 6) return 0;
    return item(rij, kolom)->text().toInt();
}

// The point's x is the row and its y the column. Without the test on dag > 0, asking for 0 would
// match the first blank cell.
QPoint TMaandRooster::CelVan(int dag) const {
    for (int r = 1; r < 7; ++r)
        for (int c = 0; c < 7; ++c)
            if (DagIn(r, c) == dag && dag > 0) return {r, c};
    return {-1, -1};
}

void TMaandRooster::Kleur() {
    for (int r = 1; r < 7; ++r)
        for (int c = 0; c < 7; ++c) {
            QTableWidgetItem* cel = item(r, c);
            const int dag = DagIn(r, c);
            const bool gekozen = dag != 0 && dag == gekozen_;
            QColor achter = c >= 5 ? QColor(60, 255, 157) : QColor(168, 255, 211);
            if (gekozen) achter = QColor(45, 45, 255);
            cel->setBackground(achter);
            QColor tekst = gekozen ? Qt::white : Qt::black;
            QFont f = font();
            // A day that is both selected and marked keeps its white text, so bold alone then
            // shows the mark.
            if (dag > 0 && markering_[size_t(dag)]) {
                f.setBold(true);
                if (!gekozen) tekst = Qt::red;
            }
            cel->setForeground(tekst);
            cel->setFont(f);
        }
}

TMaandKeuze::TMaandKeuze(QWidget* parent, bool volgTypen) : QWidget(parent) {
    cbMaand = ui::Named<QComboBox>(this, QStringLiteral("cbMaand"));
    cbMaand->addItems(diary::MaandNamen());
    bbJaarEerder = ui::Knop(this, QStringLiteral("bbJaarEerder"), QStringLiteral("<"));
    edJaar = ui::Edit(this, QStringLiteral("edJaar"), 4, 50);
    bbJaarLater = ui::Knop(this, QStringLiteral("bbJaarLater"), QStringLiteral(">"));
    bbMaandEerder = ui::Knop(this, QStringLiteral("bbMaandEerder"), QStringLiteral("<<"));
    bbMaandLater = ui::Knop(this, QStringLiteral("bbMaandLater"), QStringLiteral(">>"));
    auto* rooster = new QGridLayout(this);
    rooster->setContentsMargins(0, 0, 0, 0);
    rooster->addWidget(bbJaarEerder, 0, 0);
    rooster->addWidget(edJaar, 0, 1);
    rooster->addWidget(bbJaarLater, 0, 2);
    rooster->addWidget(bbMaandEerder, 1, 0);
    rooster->addWidget(cbMaand, 1, 1);
    rooster->addWidget(bbMaandLater, 1, 2);
    auto klik = [this](QPushButton* b, auto f) {
        // f changes the editors and Toon reads them afterwards, so one Tonen carries the new month
        // and year together. Both run inside the Guard because converting the year can raise an
        // error.
        connect(b, &QPushButton::clicked, this, [this, f] {
            ui::Guard([&] {
                f();
                Toon();
            });
        });
    };
    klik(bbJaarEerder, [this] { edJaar->setText(core::PrevJaarText(edJaar->text())); });
    klik(bbJaarLater, [this] { edJaar->setText(core::NextJaarText(edJaar->text())); });
    klik(bbMaandEerder, [this] {
        if (cbMaand->currentIndex() == 0) {
            edJaar->setText(core::PrevJaarText(edJaar->text()));
            cbMaand->setCurrentIndex(11);
        } else {
            cbMaand->setCurrentIndex(cbMaand->currentIndex() - 1);
        }
    });
    klik(bbMaandLater, [this] {
        if (cbMaand->currentIndex() == 11) {
            edJaar->setText(core::NextJaarText(edJaar->text()));
            cbMaand->setCurrentIndex(0);
        } else {
            cbMaand->setCurrentIndex(cbMaand->currentIndex() + 1);
        }
    });
    // Qt emits activated for a choice by the user and not for setCurrentIndex, so a month button
    // leads to one Toon, not two.
    connect(cbMaand, &QComboBox::activated, this, [this] { ui::Guard([this] { Toon(); }); });
    if (volgTypen)
        connect(edJaar, &QLineEdit::textEdited, this, [this] { ui::Guard([this] { Toon(); }); });
}

void TMaandKeuze::Zet(int jaar, int maand) {
    const QSignalBlocker a(cbMaand), b(edJaar);
    edJaar->setText(QString::number(jaar));
    cbMaand->setCurrentIndex(maand - 1);
}

int TMaandKeuze::Maand() const { return cbMaand->currentIndex() + 1; }

int TMaandKeuze::Jaar() const { return core::TextToInt(edJaar->text().trimmed()); }

void TMaandKeuze::Toon() {
    // The length is tested before the conversion: "20" on the way to "2009" stops here without an
    // error.
    if (edJaar->text().size() != 4) return;
    const int jaar = Jaar();
    if (jaar < 1) return;  // no such year: the month shown stays
    emit Tonen(jaar, Maand());
}
