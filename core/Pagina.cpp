/*
 * Prints a column list page by page, with owner block, titles, column headings and page number,
 * and can give the same headings and rows as plain text. Positions are in page units, which two
 * scales turn into canvas units. Columns and titles are set first, then the document is begun and
 * PrintKop draws the first page's frame and fixes the column positions. After that the caller
 * fills cells and prints row by row, and a full page starts the next one by itself.
 */
#include "core/Pagina.h"

#include <algorithm>

#include "core/PrintSettings.h"
#include "platform/print/Canvas.h"
#include "platform/print/Printer.h"

namespace core {

TPagina::TPagina(int orientation, int kolommen, int fontSize, int kopRegels, print::Canvas* canvas)
    : canvas_(canvas ? *canvas : print::Printer()),
      liggend_(orientation == 1),
      kolommen_(std::clamp(kolommen, 0, MaxKolommen)),
      fontSize_(fontSize),
      kopRegels_(kopRegels == 1 || kopRegels == 2 ? kopRegels : 3) {
    // The orientation must be set before the page size is read, since both scales below are
    // derived from that size.
    canvas_.SetOrientation(liggend_ ? print::Orientation::Landscape : print::Orientation::Portrait);
    paginaHoogte_ = liggend_ ? 196 : 290;
    paginaBreedte_ = liggend_ ? 290 : 196;
    onderLijn_ = liggend_ ? 184 : 272;
    regelsPerBlad_ = liggend_ ? 30 : 50;
    ySchaal_ = double(canvas_.PageHeight()) / paginaHoogte_;
    xSchaal_ = double(canvas_.PageWidth()) / paginaBreedte_;
    tussenlijnen_ = UserPrintPreferences().GetTussenlijnen();
}

TPagina::~TPagina() {
    // A document begun but not ended, for instance when an exception cuts the printing short, is
    // aborted instead of being left open.
    if (begonnen_ && canvas_.Printing()) canvas_.Abort();
}

void TPagina::SetGroteTitel(int titel) {
    if (titel >= 1 && titel <= 3) groot_[titel] = true;
}

void TPagina::SetKolom(int kolom, int breedte, const QString& kop1, const QString& kop2, bool scheiding) {
    SetKolom3(kolom, breedte, kop1, kop2, QString(), scheiding);
}

void TPagina::SetKolom3(int kolom, int breedte, const QString& kop1, const QString& kop2, const QString& kop3,
                        bool scheiding) {
    if (!KolomOk(kolom)) return;
    breedte_[kolom] = std::max(breedte, 0);
    kop_[1][kolom] = kop1;
    kop_[2][kolom] = kop2;
    kop_[3][kolom] = kop3;
    scheiding_[kolom] = scheiding;
}

void TPagina::SetKopBreedte(int kolom, int tekens) {
    if (KolomOk(kolom)) kopBreedte_[kolom] = tekens;
}

void TPagina::BeginDoc() { BeginDocTitel(QStringLiteral("Veldrinax")); }

void TPagina::BeginDocTitel(const QString& titel) {
    canvas_.BeginDoc(titel);
    begonnen_ = true;
}

void TPagina::EndDoc() {
    // Cleared before the canvas call, so the destructor does not abort a document whose ending has
    // already been started.
    begonnen_ = false;
    canvas_.EndDoc();
}

void TPagina::Out(int x, int y, const QString& text) {
    if (!text.isEmpty()) canvas_.TextOut(x, y, text);
}

void TPagina::RuleAcross(double y) { canvas_.Line(0, Y(y), X(paginaBreedte_), Y(y)); }

void TPagina::PrintEigenaar() {
    const OwnerBlock o = CurrentOwnerBlock();
    const QString tel1 = QStringLiteral("Tel.") + QStringLiteral(": ") + o.telefoonnr1;
    const QString tel2 = QStringLiteral("     ") + o.telefoonnr2;
    QStringList regels{o.naam, o.adres};
    if (o.engels) {
        regels << o.woonplaats << o.city + QLatin1Char(' ') + o.postCode << tel1 << tel2;
    } else {
        regels << o.postCode + QStringLiteral("  ") + o.woonplaats << tel1 << tel2;
        if (!o.faxnr.isEmpty()) regels << QStringLiteral("Fax") + QStringLiteral(": ") + o.faxnr;
    }
    // Both layouts give at most six lines, so the last one starts at 2.5 + 4.5 * 5 = 25, above the
    // rule at 33.
    for (int i = 0; i < regels.size(); ++i) Out(X(2), Y(2.5 + 4.5 * i), regels[i]);
}

void TPagina::PasTitel(const QString& text, int ruimte) {
    // A title too wide for the room right of the owner block is set smaller
    // until it fits (down to 6 points), so that it never runs off the page.
    while (canvas_.GetFont().size > 6 && canvas_.TextWidth(text) > ruimte) canvas_.SetFontSize(canvas_.GetFont().size - 1);
}

void TPagina::PrintTitels(const QString& font) {
    const print::Font titelFont{font, 12, print::fsBold, Qt::black};
    // The titles start at 57, right of the owner block, and stop 2 units before the edge: 196 - 2
    // - 57 = 137 units in portrait.
    const int ruimte = X(paginaBreedte_ - 2) - X(57);
    for (int n = 1; n <= 3; ++n) {
        const double y = 7 + 8 * (n - 1);
        if (groot_[n]) {
            canvas_.SetFont({QStringLiteral("Arial"), 18, print::fsBold, Qt::black});
            PasTitel(titels_[n], ruimte);
            // The text width is measured in canvas units and divided back to page units for
            // centring. A title 100 units wide in portrait would start at 98 - 50 = 48 and is
            // moved to 57, clear of the owner block.
            const double x = paginaBreedte_ / 2 - (canvas_.TextWidth(titels_[n]) / xSchaal_) / 2;
            Out(X(std::max(x, 57.0)), Y(y - 3), titels_[n]);
        } else {
            canvas_.SetFont(titelFont);
            PasTitel(titels_[n], ruimte);
            Out(X(57), Y(y), titels_[n]);
        }
    }
    canvas_.SetFont(titelFont);
}

void TPagina::PrintKop() {
    const QString font = UserPrintPreferences().GetPrintFont();
    canvas_.SetFont({font, fontSize_, print::fsNone, Qt::black});
    // Column widths count characters, each given the width of a "W". It is measured here in the
    // normal list font, before the titles and bold headings change the font.
    const int w = canvas_.TextWidth(QStringLiteral("W"));

    PrintEigenaar();
    PrintTitels(font);

    RuleAcross(33);
    RuleAcross(46);
    RuleAcross(onderLijn_);

    positie_[1] = 0;
    // Each column takes its characters plus 4 units, with the text starting 2 units in. PrintRegel
    // uses these positions, so widths must be set before PrintKop, and PrintKop must come before
    // the first row.
    for (int i = 1; i < kolommen_; ++i) positie_[i + 1] = positie_[i] + 4 * xSchaal_ + breedte_[i] * w;

    canvas_.SetFont({font, fontSize_, print::fsBold, Qt::black});
    // Starts at column 2 because a separator stands at the left side of its column.
    for (int i = 2; i <= kolommen_; ++i)
        if (scheiding_[i]) canvas_.Line(int(positie_[i]), Y(33), int(positie_[i]), Y(onderLijn_));

    // Heights of the heading rows, chosen by the number of rows, so that they spread over the band
    // between the rules at 33 and 46.
    static const double rijen[4][3] = {{}, {37}, {34, 40}, {34, 38, 42}};
    for (int i = 1; i <= kolommen_; ++i) {
        const int x = int(positie_[i] + 2 * xSchaal_);
        // A separate heading width applies to the first heading row only, letting it run on past
        // its column; the other rows are cut to the column width.
        const int eerste = kopBreedte_[i] > 0 ? kopBreedte_[i] : breedte_[i];
        for (int r = 1; r <= kopRegels_; ++r)
            Out(x, Y(rijen[kopRegels_][r - 1]), kop_[r][i].left(r == 1 ? eerste : breedte_[i]));
    }

    Out(X(liggend_ ? 135 : 92), Y(onderLijn_ + 8.5),
        QStringLiteral("Blad") + QLatin1Char(' ') + QString::number(canvas_.PageNumber()));

    regel_ = 0;
    // The rows that follow rely on this, since the headings left the font bold.
    canvas_.SetFontStyle(print::fsNone);
}

void TPagina::SetCel(int kolom, const QString& text) {
    if (KolomOk(kolom)) cel_[kolom] = text;
}

void TPagina::VolgendeRegel() {
    ++regel_;
    // In portrait the 51st row does not fit: it opens a new page with its own frame and becomes
    // row 1 there.
    if (regel_ > regelsPerBlad_) {
        canvas_.NewPage();
        PrintKop();
        regel_ = 1;
    }
}

void TPagina::PrintRegel() {
    VolgendeRegel();
    const double h = canvas_.TextHeight(QStringLiteral("Hi there")) / ySchaal_;
    // Centres the text in a strip 4.9 units high. In row 1, a text 3.9 units high starts at 42 +
    // 4.5 + 0.5 = 47.
    const int y = Y(42 + 4.5 * regel_ + (4.9 - h) / 2);
    // The cells are not emptied after printing, so a column that is not set again repeats its text
    // in the next row.
    for (int i = 1; i <= kolommen_; ++i) Out(int(positie_[i] + 2 * xSchaal_), y, cel_[i].left(breedte_[i]));
    // The line lies above the row; row 1 needs none, because the heading's lower rule is already
    // there.
    if (regel_ > 1 && tussenlijnen_) RuleAcross(42 + 4.5 * regel_);
}

void TPagina::SkipRegel() { VolgendeRegel(); }

void TPagina::PrintVoettekst(const QString& text) {
    voettekst_ = text;
    // Printed on the current page only; PrintKop does not repeat it on later pages.
    Out(X(2), Y(onderLijn_ + 4), text);
}

QString TPagina::GetTitel(int titel) const { return titel >= 1 && titel <= 3 ? titels_[titel] : QString(); }

QString TPagina::Vast(const QString& text, int breedte) {
    // Pads or cuts to exactly breedte characters and adds one blank, so "abcdef" at width 4
    // becomes "abcd" and a blank. This keeps headings and rows aligned in a fixed-width font.
    return text.leftJustified(breedte, QLatin1Char(' '), true) + QLatin1Char(' ');
}

QString TPagina::KopTekst(int regel) const {
    if (regel < 1 || regel > 3) return {};
    QString out;
    for (int i = 1; i <= kolommen_; ++i) out += Vast(kop_[regel][i], breedte_[i]);
    return out;
}

QString TPagina::RegelTekst() const {
    QString out;
    out.reserve(kolommen_ * 12);
    for (int i = 1; i <= kolommen_; ++i) out += Vast(cel_[i], breedte_[i]);
    return out;
}

int TPagina::GetKolomBreedte(int kolom) const { return KolomOk(kolom) ? breedte_[kolom] : 0; }

QStringList TPagina::TekstKop() const {
    QStringList out;
    // Empty titles are dropped here and later ones move up, whereas in print each title keeps its
    // own height.
    for (int n = 1; n <= 3; ++n)
        if (!titels_[n].isEmpty()) out << titels_[n];
    out << QStringLiteral(" ");
    for (int r = 1; r <= kopRegels_; ++r) out << KopTekst(r);
    out << QStringLiteral(" ");
    return out;
}

}  // namespace core
