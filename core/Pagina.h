#pragma once

// The table-page printer: a table of text rows on the printer, page by
// page, with the owner block, up to three titles and the column headers
// between two rules at the top of every page and "Blad" with the page
// number at the bottom. Positions are page units, 196 x 290 in portrait
// and 290 x 196 in landscape, turned into pixels per axis and truncated.
// The same column definitions give fixed-width text lines for lists that
// are saved as text.

#include <QString>
#include <QStringList>
#include <array>

namespace print {
class Canvas;
}

namespace core {

class TPagina {
public:
    static constexpr int MaxKolommen = 30;

    // orientation 1 is landscape, anything else portrait; a column count
    // above 30 is cut to 30; header line count 1, 2, or anything else for 3.
    // The page goes to the program's printer unless a canvas is given.
    TPagina(int orientation, int kolommen, int fontSize, int kopRegels, print::Canvas* canvas = nullptr);
    // Drops a job that this page printer began and did not end.
    ~TPagina();
    TPagina(const TPagina&) = delete;
    TPagina& operator=(const TPagina&) = delete;

    void SetTitel1(const QString& text) { titels_[1] = text; }
    void SetTitel2(const QString& text) { titels_[2] = text; }
    void SetTitel3(const QString& text) { titels_[3] = text; }
    void SetGroteTitel(int titel);
    void SetKolom(int kolom, int breedte, const QString& kop1, const QString& kop2, bool scheiding);
    void SetKolom3(int kolom, int breedte, const QString& kop1, const QString& kop2, const QString& kop3,
                   bool scheiding);
    void SetKopBreedte(int kolom, int tekens);

    void BeginDoc();
    void BeginDocTitel(const QString& titel);
    void PrintKop();
    void SetCel(int kolom, const QString& text);
    void PrintRegel();
    void SkipRegel();
    void PrintVoettekst(const QString& text);
    void EndDoc();

    QString GetTitel(int titel) const;
    QString KopTekst(int regel) const;
    QString RegelTekst() const;
    int GetKolomBreedte(int kolom) const;

    // The head of a list saved as text: the titles that are set, one per
    // line, a line holding a single blank, the header lines and another
    // single-blank line. The rows follow as RegelTekst.
    QStringList TekstKop() const;

    int Kolommen() const { return kolommen_; }
    int RegelsPerBlad() const { return regelsPerBlad_; }
    double XSchaal() const { return xSchaal_; }
    double YSchaal() const { return ySchaal_; }

private:
    bool KolomOk(int kolom) const { return kolom >= 1 && kolom <= kolommen_; }
    int X(double units) const { return int(units * xSchaal_); }
    int Y(double units) const { return int(units * ySchaal_); }
    void Out(int x, int y, const QString& text);
    void RuleAcross(double y);
    void PrintEigenaar();
    void PrintTitels(const QString& font);
    void PasTitel(const QString& text, int ruimte);
    void VolgendeRegel();
    static QString Vast(const QString& text, int breedte);

    print::Canvas& canvas_;
    bool liggend_;
    int kolommen_;
    int fontSize_;
    int kopRegels_;
    int onderLijn_;
    int paginaHoogte_;
    int paginaBreedte_;
    int regelsPerBlad_;
    std::array<int, MaxKolommen + 1> breedte_{};
    std::array<int, MaxKolommen + 1> kopBreedte_{};
    std::array<double, MaxKolommen + 1> positie_{};
    std::array<QString, 4> titels_;
    QString voettekst_;
    std::array<std::array<QString, MaxKolommen + 1>, 4> kop_;
    std::array<QString, MaxKolommen + 1> cel_;
    std::array<bool, MaxKolommen + 1> scheiding_{};
    std::array<bool, 4> groot_{};
    double xSchaal_ = 1;
    double ySchaal_ = 1;
    int regel_ = 0;
    bool tussenlijnen_;
    bool begonnen_ = false;
};

}  // namespace core
