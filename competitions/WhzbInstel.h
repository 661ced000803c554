#pragma once

// The WHZB flight-code lists of a season: which flight codes count for which
// kind of race. One small text file per season ("WHZB2004.CFG" .. "WHZB2014.CFG")
// in the start folder, written with the season's defaults when it is missing;
// the code table in memory that the calculation asks.

#include <QString>
#include <QStringList>
#include <array>

namespace competitions {

// The rows of the code table: before 2013 six categories, from 2013 eight
// (the young birds split in three).
inline constexpr int kWhzbRijen = 8;
inline constexpr int kWhzbCodes = 10;

class WhzbCodeTabel {
public:
    // The row of a key in the season's layout; -1 when the layout lacks it
    // (also a key in lower case, or JN2/JN3 before 2013).
    static int Rij(const QString& jaar, const QString& sleutel);
    // The keys of the season in file order (six before 2013, eight from 2013).
    static QStringList Sleutels(const QString& jaar);
    // The number of code fields a saved line keeps for the key (0 when none).
    static int Limiet(const QString& jaar, const QString& sleutel);
    // The built-in default lines of a season 2004..2014 (empty for others).
    static QStringList Standaard(const QString& jaar);
    // The help text lines of the settings window; empty outside 2004..2014.
    static QStringList HelpTekst(const QString& jaar);
    // The row labels of the settings window (empty outside 2004..2014).
    static QStringList RijLabels(const QString& jaar);
    static bool HeeftInstellingen(const QString& jaar);  // 2004 .. 2014
    static QString BestandsNaam(const QString& jaar) { return QStringLiteral("WHZB") + jaar + QStringLiteral(".CFG"); }

    const QString& Jaar() const { return jaar_; }
    // Sets the season and fills the table from the file's lines (every cell
    // emptied first). Lines of keys the layout lacks are passed over.
    void Laad(const QString& jaar, const QStringList& regels);
    // The season's file in the folder: the defaults are written first when it
    // is missing (2004 .. 2014). A season without file leaves an empty table.
    // False with the reason when the file cannot be read or written.
    bool LaadBestand(const QString& map, const QString& jaar, QString* fout = nullptr);
    // Writes the table as the season's file (2004 .. 2014 only; others write nothing).
    bool BewaarBestand(const QString& map, QString* fout = nullptr) const;

    // One file line: the key and ten fields of three upper-case characters.
    QString MaakRegel(const QString& sleutel, int rij) const;
    QStringList Regels() const;

    QString Cel(int rij, int kolom) const;       // kolom 1 .. 10
    void SetCel(int rij, int kolom, const QString& tekst);

    // True when the code equals one of the ten cells of the key's row (exactly).
    // An unknown key answers false, from 2013 after "Categorie fout: " + key.
    bool CodeInCategorie(const QString& sleutel, const QString& code) const;
    // True when the code is among the first n codes of the key's list (the
    // three young-bird rows read as one list of filled cells).
    bool CodeInEersteN(const QString& sleutel, const QString& code, int n) const;

private:
    QString jaar_;
    std::array<std::array<QString, kWhzbCodes + 1>, kWhzbRijen> cel_{};
};

}  // namespace competitions
