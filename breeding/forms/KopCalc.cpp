/*
 * Keeps one anchor, the date of the first egg in kalender_, and derives ten calendar dates from
 * it. The rows are both input and output: leaving a complete row converts its date back to the
 * anchor, and BerekenKalender then rewrites the rows and their weekdays. SetEi1Datum sets the
 * anchor from code, after which GetBroedDatum and GetUitDatum read the results from the rows.
 * Printing copies the texts the rows show. bezig_ holds off calculation while showEvent prepares
 * the form.
 */
#include "breeding/forms/KopCalc.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/Hulpfuncties.h"
#include "core/forms/Help.h"
#include "core/forms/PrintIns.h"
#include "platform/print/Printer.h"
#include "platform/ui/Dialogs.h"

TfmBepalingKoppeldatum* fmBepalingKoppeldatum = nullptr;

namespace {
// The three name tables and breeding::kKalenderRijen run parallel: index i means the same row in
// each, and in rijen and weekdagen. A row added or moved in one must be changed in the others,
// along with the kRij constants.
const char* const kPanelen[] = {"pnKoppelen", "pnEi1", "pnBroed", "Broed10", "pnAangepikt",
                                "pnUit", "pnJongen7", "pnJongen14", "pnJongen21", "pnSpeenKlaar"};
const char* const kPrefix[] = {"edKoppelen", "edEi1", "edBroed", "edBroed10", "edAangepikt",
                               "edUit", "edJongen7", "edJongen14", "edJongen21", "edSpeenKlaar"};
const char* const kWeekdag[] = {"lbKoppelenWeekdag", "lbEi1Weekdag", "lbBroedWeekdag", "lbBroed10Weekdag",
                                "lbAangepiktWeekdag", "lbUitWeekdag", "lbJongen7Weekdag", "lbJongen14Weekdag",
                                "lbJongen21Weekdag", "lbSpeenKlaarWeekdag"};
// Tests only that the three parts are filled in, so 31-02-2024 counts as complete. RijVerlaten and
// SetEi1Datum therefore check the date itself afterwards.
bool Volledig(const TDatumPaneel* p) {
    return !p->DD->text().trimmed().isEmpty() && !p->MM->text().trimmed().isEmpty() && !p->JJ->text().trimmed().isEmpty();
}
}  // namespace

TfmBepalingKoppeldatum::TfmBepalingKoppeldatum(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmBepalingKoppeldatum"));
    setWindowTitle(QStringLiteral("Bepaling koppeldatum"));
    core::KoppelHelp(this, 2025);
    auto* raster = new QGridLayout;
    int r = 0;
    edAantalTotEi1 = ui::Edit(this, QStringLiteral("edAantalTotEi1"), 2, 30);
    for (size_t i = 0; i < rijen.size(); ++i) {
        rijen[i] = breeding::KweekDatum(this, QString::fromLatin1(kPanelen[i]), QString::fromLatin1(kPrefix[i]));
        weekdagen[i] = ui::Label(this, QString(), QString::fromLatin1(kWeekdag[i]));
        weekdagen[i]->setMinimumWidth(90);
        const QColor kleur = i == 0 ? Qt::red : Qt::blue;
        for (QWidget* w : {static_cast<QWidget*>(rijen[i]->DD), static_cast<QWidget*>(rijen[i]->MM),
                           static_cast<QWidget*>(rijen[i]->JJ), static_cast<QWidget*>(weekdagen[i])}) {
            QFont f = w->font();
            f.setBold(w != weekdagen[i]);
            w->setFont(f);
            QPalette p = w->palette();
            // Line edits draw with Text and labels with WindowText, so both roles get the colour.
            p.setColor(QPalette::Text, kleur);
            p.setColor(QPalette::WindowText, kleur);
            w->setPalette(p);
        }
        raster->addWidget(ui::Label(this, QString::fromLatin1(breeding::kKalenderRijen[i].naam)), r, 0);
        raster->addWidget(rijen[i], r, 1);
        raster->addWidget(weekdagen[i], r++, 2);
        // The day count sits below the pairing row, so from here the grid row runs one ahead of
        // the index: the first egg has i = 1 and grid row 2.
        if (i == 0) {
            raster->addWidget(ui::Label(this, QStringLiteral("Aantal dagen tot 1e ei")), r, 0);
            raster->addWidget(edAantalTotEi1, r++, 1);
        }
    }
    bbBereken = ui::Knop(this, QStringLiteral("bbBereken"), QStringLiteral("Bereken"));
    bbPrinten = ui::Knop(this, QStringLiteral("bbPrinten"), QStringLiteral("Afdrukken"));
    for (auto& p : rijen) {
        // A full year moves on to "Bereken", so a complete date calculates at once.
        QObject::connect(p->JJ, &QLineEdit::textEdited, this, [this, jj = p->JJ](const QString& t) {
            if (jj->hasFocus() && t.size() >= 4) bbBereken->setFocus();
        });
    }
    // Tab goes from a row's year straight to the next row's day; the day count comes after the
    // last row, although it stands near the top.
    for (size_t i = 0; i + 1 < rijen.size(); ++i) setTabOrder(rijen[i]->JJ, rijen[i + 1]->DD);
    setTabOrder(rijen.back()->JJ, edAantalTotEi1);
    setTabOrder(edAantalTotEi1, bbBereken);
    setTabOrder(bbBereken, bbPrinten);
    auto* knoppen = new QHBoxLayout;
    knoppen->addWidget(bbBereken);
    knoppen->addStretch();
    knoppen->addWidget(bbPrinten);
    auto* vorm = new QVBoxLayout(this);
    vorm->addLayout(raster);
    vorm->addLayout(knoppen);
    breeding::BijKlik(bbBereken, this, [this] { bbBerekenClick(); });
    breeding::BijKlik(bbPrinten, this, [this] { bbPrintenClick(); });
    focus_.Volg(this, [this](const ui::FocusWissel& w) { FocusVeranderd(w); });
}

void TfmBepalingKoppeldatum::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // While bezig_ is true FocusVeranderd and BerekenKalender return at once, so the focus move
    // below cannot start a calculation from dates left by an earlier showing.
    bezig_ = true;
    edAantalTotEi1->setText(QStringLiteral("10"));
    rijen[breeding::kRijEi1]->DD->setFocus();
    bezig_ = false;
    for (QLabel* l : weekdagen) l->clear();
}

void TfmBepalingKoppeldatum::FocusVeranderd(const ui::FocusWissel& w) {
    if (bezig_ || !w.NaarBinnen(this)) return;
    for (size_t i = 0; i < rijen.size(); ++i)
        if (w.Verlaat(rijen[i])) ui::Guard([this, i] { RijVerlaten(int(i)); });
    // A changed day count recalculates without touching the anchor, so the first egg stays where
    // it is.
    if (w.van == edAantalTotEi1 && Volledig(rijen[breeding::kRijEi1])) ui::Guard([this] { BerekenKalender(); });
}

void TfmBepalingKoppeldatum::RijVerlaten(int rij) {
    TDatumPaneel* const p = rijen[size_t(rij)];
    if (!Volledig(p)) return;
    const QDate d = p->Datum();
    if (!d.isValid() || d == core::OngeldigeDatum()) return;  // "Ongeldige datum" has been shown
    // Whichever row was left, its date is stored as a first-egg date; the day count is passed
    // along for the conversion.
    kalender_.SetEi1(breeding::KoppelKalender::Ei1Uit(rij, d, breeding::AantalTotEi1(edAantalTotEi1->text())));
    BerekenKalender();
}

void TfmBepalingKoppeldatum::BerekenKalender() {
    if (bezig_) return;
    bool ok = false;
    // toInt gives 0 when it fails, so the loop below takes 10 instead of n, and the edit is
    // changed to show the same 10. This correction is made even when there is no calendar yet.
    const int n = edAantalTotEi1->text().trimmed().toInt(&ok);
    if (!ok) edAantalTotEi1->setText(QStringLiteral("10"));
    if (kalender_.Leeg()) return;
    for (size_t i = 0; i < rijen.size(); ++i) {
        const QDate d = kalender_.Datum(int(i), ok ? n : 10);
        rijen[i]->SetDatum(d);
        weekdagen[i]->setText(breeding::WeekdagTekst(d));
    }
}

void TfmBepalingKoppeldatum::WisKalender() {
    kalender_.Wis();
    for (size_t i = 0; i < rijen.size(); ++i) {
        // The first-egg row keeps its text, so the incomplete or impossible date stays visible for
        // correction.
        if (i != size_t(breeding::kRijEi1)) rijen[i]->SetDatum(QDate());
        weekdagen[i]->clear();
    }
}

// The texts go through the first-egg row, so they meet the same checks as typed ones. Both
// failures empty the calendar first, so the getters cannot return dates of an earlier call.
void TfmBepalingKoppeldatum::SetEi1Datum(const QString& dag, const QString& maand, const QString& jaar) {
    TDatumPaneel* const ei1 = rijen[breeding::kRijEi1];
    ei1->DD->setText(dag);
    ei1->MM->setText(maand);
    ei1->JJ->setText(jaar);
    if (!Volledig(ei1)) {
        WisKalender();
        ui::ShowMessage(QStringLiteral("Geen volledige datum ei 1"));
        return;
    }
    const QDate d = ei1->Datum();
    if (!d.isValid() || d == core::OngeldigeDatum()) {  // impossible: told "Ongeldige datum"
        WisKalender();
        return;
    }
    kalender_.SetEi1(d);
    BerekenKalender();
}

QString TfmBepalingKoppeldatum::GetBroedDatum() const {
    if (kalender_.Leeg()) return {};
    // The text comes from the row, not from kalender_, so it relies on BerekenKalender having
    // filled the rows after the anchor was set.
    TDatumPaneel* const p = rijen[breeding::kRijBroed];
    return p->DD->text() + p->MM->text() + p->JJ->text();
}

QString TfmBepalingKoppeldatum::GetUitDatum() const {
    if (kalender_.Leeg()) return {};
    TDatumPaneel* const p = rijen[breeding::kRijUit];
    return p->DD->text() + p->MM->text() + p->JJ->text();
}

// Takes no new anchor from the rows: RijVerlaten did that when focus moved to the button.
void TfmBepalingKoppeldatum::bbBerekenClick() {
    if (Volledig(rijen[breeding::kRijEi1])) BerekenKalender();
}

void TfmBepalingKoppeldatum::bbPrintenClick() {
    if (!fmPrinterInstellingen) return;
    fmPrinterInstellingen->Setup(30);
    if (ui::ShowModal(fmPrinterInstellingen) != ui::mrOk) return;
    PrintKalender();
}

void TfmBepalingKoppeldatum::PrintKalender() {
    if (!Volledig(rijen[breeding::kRijEi1]) || kalender_.Leeg()) return;
    // showEvent clears the weekdays but keeps the calendar, so they are filled again before being
    // copied for the page.
    BerekenKalender();
    std::array<QString, 10> datums, dagen;
    for (size_t i = 0; i < rijen.size(); ++i) {
        // Parts "03", "04" and "2024" become "03-04-2024".
        datums[i] = rijen[i]->DD->text() + QLatin1Char('-') + rijen[i]->MM->text() + QLatin1Char('-') + rijen[i]->JJ->text();
        dagen[i] = weekdagen[i]->text();
    }
    print::Canvas& printer = print::Printer();
    printer.SetOrientation(print::Orientation::Portrait);
    printer.BeginDoc(QStringLiteral("Veldrinax"));
    // A job that has begun must be ended or aborted, so a failure aborts it and then passes the
    // exception on.
    try {
        breeding::PrintKalender(printer, breeding::KalenderRegels(datums, dagen, edAantalTotEi1->text()));
    } catch (...) {
        printer.Abort();
        throw;
    }
    printer.EndDoc();
}
