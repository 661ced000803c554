/*
 * Builds and prints the vaccination list in two stages. The birds on the loft-list codes are
 * walked once and each ring column goes into a numbered cell; the cells are laid out down the
 * columns of a page while the print lines run across it, thirty lines to a full page. Printing
 * then takes those lines in order and gives each page its head, its rows and its grid. Builder and
 * printer share that page size without passing it on, so the thirty rows and four columns have to
 * stay equal in both. Owner data must be filled in before printing, because the heads are drawn
 * from it again on each page.
 */
#include "lists/EntLijst.h"

#include <algorithm>

#include "core/Hulpfuncties.h"
#include "lists/DfSel.h"
#include "lists/Hoklijst.h"
#include "lists/Lijsten.h"
#include "platform/db/Dataset.h"
#include "platform/db/Reader.h"
#include "platform/print/Canvas.h"

namespace lists {

// A const at namespace scope is local to its source file unless it was declared extern before; the
// declaration in the header is what lets other files link to this one. The bytes are read as UTF-8
// where the line is printed.
const char* const kBondAdres = "Gulden Vlieslaan 39  -  1060 Brussel";

// The mode counts only for a Belgian edition: mode 1 gives the loft list whatever the language,
// and with another mode each Belgian edition but BENL gets the French declaration. For NL, FR and
// DE the mode is not looked at.
EntPagina KiesEntPagina(Edition editie, int modus) {
    if (editie == Edition::NL) return EntPagina::NL;
    if (editie == Edition::FR) return EntPagina::FR;
    if (editie == Edition::DE) return EntPagina::DE;
    if (IsBelgian(editie)) {
        if (modus == 1) return EntPagina::BEHoklijst;
        return editie == Edition::BENL ? EntPagina::BENL : EntPagina::BEFR;
    }
    return EntPagina::NL;
}

// The cut works on the joined text, so it is the end that goes first. With a country of three
// characters, a ring text of 14 still leaves room for a sex of one character (3 + 1 + 14 + 1 + 1 =
// 20); with a ring text of 15 the sex drops off.
QString EntRingTot(const QString& land, const QString& organ, const QString& jaar, const QString& ring,
                   const QString& geslacht) {
    return (land.left(3) + QStringLiteral(" ") + core::RingToText(organ, jaar, ring) + QStringLiteral(" ") + geslacht).left(20);
}

namespace {

// Each bird of the list (loft-list codes, as the loft list takes them) in
// the order of the pigeon file, its ring column handed to `per`.
template <typename Per>
void LoopEntDuiven(db::Dataset& duiven, const QString& hokCodes, Per&& per) {
    // Without codes there are no birds: `per` is not called and no cursor is made.
    if (hokCodes.isEmpty()) return;
    // One read of the birds the engine finds by the codes, forward, no view made.
    auto cursor = EigenCursor(duiven, QString(), HokCodesFilter(hokCodes), false);
    // The reader, the field references and the code fields below all hang on this one dataset, so
    // the cursor has to live until the walk is over.
    db::Dataset& d = *cursor;
    // Only the fields named here are asked for; a field that the loop starts to use has to be
    // added to this list as well.
    db::RecordReader rijen(d, Codevelden::Namen() + QStringList{QStringLiteral("Land"), QStringLiteral("DuifOrgan"),
                                                                 QStringLiteral("DuifJaar"), QStringLiteral("DuifRing"),
                                                                 QStringLiteral("Geslacht")});
    // The fields are looked up by name once, before the loop; the references then show the values
    // of whichever record the reader stands on.
    auto veld = [&d](const char* n) -> db::Field& { return d.FieldByName(QLatin1String(n)); };
    db::Field &land = veld("Land"), &organ = veld("DuifOrgan"), &jaar = veld("DuifJaar"), &ring = veld("DuifRing"),
              &geslacht = veld("Geslacht");
    const Codevelden codes(d);
    // The filter narrows what is read, but OpHoklijst decides for each bird on its joined codes,
    // so a record the filter lets through can still be left out.
    while (rijen.Next())
        if (OpHoklijst(hokCodes, codes.Codes()))
            per(EntRingTot(land.AsString(), organ.AsString(), jaar.AsString(), ring.AsString(), geslacht.AsString()));
}

// The print lines, built one bird at a time.
class EntLijstBouw {
public:
    void Voeg(const QString& ringTot) {
        if (++rij_ > 30) {
            rij_ = 1;
            if (++kolom_ > 4) {
                kolom_ = 1;
                ++blad_;
            }
        }
        // Lines are made only while column 1 is filled. Columns 2 to 4 start after column 1 has
        // reached row 30, so the lines they add to are already there. A page with more than 30
        // birds thus has its full 30 lines: 35 birds give 30 lines, of which the first five hold
        // two cells.
        if (kolom_ == 1) lijst_.emplace_back().reserve(4);
        lijst_[size_t((blad_ - 1) * 30 + (rij_ - 1))] << EntCel(++nummer_, ringTot);
    }
    std::vector<EntRegel> Klaar() { return std::move(lijst_); }

private:
    std::vector<EntRegel> lijst_;
    int nummer_ = 0, rij_ = 0, kolom_ = 1, blad_ = 1;
};

}  // namespace

// Gives the bare ring columns, without numbers; VulEntLijst on this list numbers them just as the
// overload that walks the dataset does.
QStringList EntDuiven(db::Dataset& duiven, const QString& hokCodes) {
    QStringList uit;
    LoopEntDuiven(duiven, hokCodes, [&uit](QString ringTot) { uit << std::move(ringTot); });
    return uit;
}

// Number 7 becomes two blanks, "7", a blank and the ring column, 24 characters when that column is
// 20 or shorter. From number 1000 on the cell is one character wider, as nothing is cut.
QString EntCel(int nummer, const QString& ringTot) {
    // Made at its size: a list holds thousands of them while it is shown.
    const QString n = QString::number(nummer);
    // The std::max calls keep the counts of blanks from going below zero for a long number or ring
    // column, and make the reserved size match the text that is really built.
    QString cel;
    cel.reserve(std::max<qsizetype>(n.size(), 3) + 1 + std::max<qsizetype>(ringTot.size(), 20));
    cel.append(QString(std::max<qsizetype>(3 - n.size(), 0), u' ')).append(n).append(u' ').append(ringTot);
    cel.append(QString(std::max<qsizetype>(20 - ringTot.size(), 0), u' '));
    return cel;
}

// Works from ring columns already at hand and never touches the database; an empty list gives no
// lines.
std::vector<EntRegel> VulEntLijst(const QStringList& ringen) {
    EntLijstBouw bouw;
    for (const QString& r : ringen) bouw.Voeg(r);
    return bouw.Klaar();
}

// Each bird passes straight from the walk into the builder, in the order of the walk, and that
// order sets the numbering.
std::vector<EntRegel> VulEntLijst(db::Dataset& duiven, const QString& hokCodes) {
    EntLijstBouw bouw;
    LoopEntDuiven(duiven, hokCodes, [&bouw](const QString& ringTot) { bouw.Voeg(ringTot); });
    return bouw.Klaar();
}

// With four cells of 24 characters the line is 4 * 24 + 3 * 4 = 108 characters long. A line with
// fewer cells simply ends sooner; no blanks stand in for the missing columns.
QString EntRegelTekst(const EntRegel& regel) { return regel.join(QStringLiteral("    ")); }

// With the owner table closed or empty `g` keeps what it held. The print font and the lines
// between the rows are not read here either, so they stay at their defaults unless the caller sets
// them.
void LeesEigenaar(db::Dataset& eigenaar, EntGegevens& g) {
    if (!eigenaar.Active() || eigenaar.IsEmpty()) return;
    auto veld = [&eigenaar](const QString& n) { return eigenaar.FieldByName(n).AsString(); };
    g.adres = veld(QStringLiteral("Adres"));
    g.postCode = veld(QStringLiteral("PostCode"));
    g.woonplaats = veld(QStringLiteral("Woonplaats"));
    g.hoklijstJaar = eigenaar.FieldByName(QStringLiteral("HoklijstJaar")).AsInteger();
    // The index runs over the pairs: i / 2 + 1 gives the series number and an odd i the "B" field,
    // so 0 is RingSerie1A, 1 is RingSerie1B and 5 is RingSerie3B. The loft-list page relies on
    // this order for its from and to values.
    for (int i = 0; i < 6; ++i)
        g.ringSeries[size_t(i)] = veld(QStringLiteral("RingSerie") + QString::number(i / 2 + 1) + (i % 2 ? QStringLiteral("B") : QStringLiteral("A")));
}

// The parts are joined as they are; an empty field still leaves its comma or blanks in the line.
QString AdresRegel(const EntGegevens& g) { return g.adres + QStringLiteral(", ") + g.postCode + QStringLiteral("  ") + g.woonplaats; }

// 24 gives 2024 and 99 gives 2099, while a year in four digits such as 1999 stays as it is. A year
// of 0, the default in EntGegevens, gives 2000.
int FederatieJaar(int hoklijstJaar) { return hoklijstJaar < 100 ? hoklijstJaar + 2000 : hoklijstJaar; }

namespace {

// Only Links uses the x handed to Tekst; for the other two the place follows from the width of the
// text.
enum class Uitlijning { Links, Midden, Rechts };

// Draws the parts of one page in units of its own: the page is 196 units wide and 290 high,
// whatever the resolution. It keeps references to the canvas and the owner data, so both must
// outlive it.
class EntPrinter {
public:
    // The scale is taken from the page size once, here, so the orientation has to be set before
    // the printer is made.
    EntPrinter(print::Canvas& c, EntPagina pagina, const EntGegevens& g)
        : c_(c), pagina_(pagina), g_(g), sy_(float(c.PageHeight()) * (1.0f / 290.0f)), sx_(float(c.PageWidth()) * (1.0f / 196.0f)) {}

    void Kop();
    void Raster();
    float RijStart() const;
    void Rij(int y, const EntRegel& regel);

private:
    // The fraction of a pixel is cut off, not rounded. At 10.3 pixels per unit a step of 7 units
    // is 72 pixels, and ten steps through Stap make 720, where Y(70) would give 721: lines placed
    // with Stap lie evenly, but can end slightly higher than the unit count says.
    int X(float u) const { return int(u * sx_); }
    int Y(float u) const { return int(u * sy_); }
    // y of `basis` + `stappen` steps, the step taken once in whole pixels.
    int Stap(float basis, int stappen, float stap) const { return Y(basis) + stappen * Y(stap); }
    void Font(const char* naam, int grootte, int stijl) { c_.SetFont({QLatin1String(naam), grootte, stijl, Qt::black}); }
    // Rechts ends the text at 182 units, the right edge of the grid; Midden centres it between 7
    // and 195. At 10 pixels per unit a text 400 pixels wide starts at 1820 - 400 = 1420 or at 70 +
    // (1880 - 400) / 2 = 810. The width is measured in the font then set, so Font() has to come
    // first. An empty text draws nothing.
    void Tekst(float x, int y, const QString& t, Uitlijning u = Uitlijning::Links) {
        int px = X(x);
        if (u != Uitlijning::Links) {
            const float w = float(c_.TextWidth(t));
            px = u == Uitlijning::Rechts ? int(182 * sx_ - w) : int(7 * sx_ + (188 * sx_ - w) / 2);
        }
        if (!t.isEmpty()) c_.TextOut(px, y, t);
    }
    void Lijn(float x1, float y1, float x2, float y2) { c_.Line(X(x1), Y(y1), X(x2), Y(y2)); }
    // `boven` is the top of the grid and `rijen` the top of its first row; a gap between the two
    // makes a strip for column captions.
    void RasterVan(float boven, float rijen);

    void KopNL();
    void KopFR();
    void KopDE();
    void KopBE(bool nl);
    void KopBEHoklijst();

    print::Canvas& c_;
    EntPagina pagina_;
    const EntGegevens& g_;
    float sy_, sx_;
};

// Text lines stand 7 units apart, from 27 down to 55, just above the grid that starts at 61. The
// count is that of the whole list and is the same on each page.
void EntPrinter::KopNL() {
    const QString aantal = QString::number(g_.aantal);
    Font("Arial", 16, print::fsBold);
    Tekst(7, Y(8), QStringLiteral("Verklaring van enting van duiven"));
    Tekst(7, Y(16), QStringLiteral("tegen Newcastle Disease (Paramyxo)"));
    Font("Arial", 8, print::fsBold);
    auto r = [this](float basis, int k) { return Stap(basis, k, 7); };
    Tekst(7, r(27, 0), QStringLiteral("De ondergetekende ") + g_.eigenaarNaam + QStringLiteral(" wonende te"));
    Tekst(7, r(27, 1), AdresRegel(g_));
    Tekst(7, r(27, 2), QStringLiteral("verklaart dat hij eigenaar c.q. houder is van in totaal ") + aantal +
                           QStringLiteral(" duiven, verblijvende op:"));
    Tekst(7, r(27, 3), QStringLiteral("__________________________________________ (adres) te _____________________________________ (plaats)"));
    Tekst(7, r(27, 4), QStringLiteral("waarvan hieronder de ringnummers volgen"));
    // These lines go below the grid, which ends at 196: the first stands at 195 + 7 = 202 and the
    // eleventh at 272. The empty texts print nothing but keep their step, which leaves a blank
    // line. The loop below counts to 11 by hand, so it has to change along with the table.
    const char* const onder[] = {
        "Hij verklaart voorts dat hij al deze dieren op _____________________________________(datum) ter enting heeft aangeboden aan",
        "dierenarts ________________________________(naam + voorletters) wonende te ____________________________________(plaats)",
        "Datum ______________ Handtekening eigenaar/houder: ________________________________________________________________",
        "",
        "De ondergetekende dierenarts:__________________________________________________________________(naam + voorletters)",
        "wonende te ______________________________________________________________________________(adres, postcode + plaats)",
        "verklaart dat hij bovengenoemde __________(aantal) duiven heeft geënt tegen paramyxovirusinfectie op _______________(datum)",
        "met de voor duiven (voorlopig) geregistreerde entstof ____________________________ fabrikaat___________________________",
        "partij nr._____________________________________ overeenkomstig de registratiebeschikking van de betreffende entstof",
        "",
        "Datum: _____________________  Handtekening dierenarts: __________________________________________________________",
    };
    for (int k = 0; k < 11; ++k) Tekst(7, r(195, k + 1), QString::fromUtf8(onder[k]));
}

// The lines run from 27 to 69, above the grid at 81; where two fields share a line the second
// starts at x 93. The count of birds is not printed on this page.
void EntPrinter::KopFR() {
    Font("Arial", 16, print::fsBold);
    Tekst(7, Y(8), QStringLiteral("DECLARATION DE VACCINATION"));
    Tekst(7, Y(16), QStringLiteral("Vaccination contre _____________________________________"));
    Font("Arial", 8, print::fsBold);
    auto r = [this](float basis, int k) { return Stap(basis, k, 7); };
    Tekst(7, r(27, 0), QStringLiteral("Nom:   ") + g_.eigenaarNaam);
    Tekst(7, r(27, 1), AdresRegel(g_));
    Tekst(7, r(27, 2), QStringLiteral("Certifie sur l'honneur que ses pigeons, mentionnés sur le listing ci-dessous, ont été vaccinés contre __________________________________"));
    Tekst(7, r(27, 3), QStringLiteral("Date de vaccination:  ______________________________________"));
    Tekst(93, r(27, 3), QStringLiteral("Date de rappel:  _______________________________________________"));
    Tekst(7, r(27, 4), QStringLiteral("Nom du vaccin:  __________________________________________"));
    Tekst(93, r(27, 4), QStringLiteral("N° du lot:  ____________________________________________________"));
    Tekst(7, r(27, 5), QStringLiteral("Nom du témoin:  __________________________________________"));
    Tekst(93, r(27, 5), QStringLiteral("Signature du témoin:  __________________________________________"));
    Tekst(7, r(27, 6), QStringLiteral("Liste des pigeons vaccines"));
    // Steps on from 225, so it lands at 232, below the end of the grid at 216.
    Tekst(93, r(225, 1), QStringLiteral("Signature du proprietaire _____________________________________"));
}

void EntPrinter::KopDE() {
    Font("Arial", 16, print::fsBold);
    Tekst(7, Y(8), QStringLiteral("IMPFBESCHEINIGUNG FÜR TAUBEN"));
    Tekst(7, Y(16), QStringLiteral("GEGEN PARAMYXOVIROSE"));
    Font("Arial", 8, print::fsBold);
    auto r = [this](float basis, int k) { return Stap(basis, k, 7); };
    // Printed on two lines one under the other, which leaves room to write in two vaccines.
    const QString impfstof = QStringLiteral(
        "Bezeichnung des Impfstoffes __________________________   Chargen Nr. __________________  gegen ____________________________");
    Tekst(7, r(27, 0), QStringLiteral("Nachfolgend aufgeführte ") + QString::number(g_.aantal) + QStringLiteral(" Brieftauben"));
    Tekst(7, r(27, 1), QStringLiteral("des Züchters    ") + g_.eigenaarNaam + QStringLiteral(", ") + AdresRegel(g_));
    Tekst(7, r(27, 2), QStringLiteral("wurden am _________________ (Datum) mit der folgenden Vakzine geimpft:"));
    Tekst(7, r(27, 3), impfstof);
    Tekst(7, r(27, 4), impfstof);
    // The foot hangs on its own base of 215: the note at 222, the lines to sign on at 250 and
    // their captions at 257.
    Tekst(7, r(215, 1), QStringLiteral("Hinweis: Bitte sperren Sie die nicht benötigten Bereiche"));
    Tekst(7, r(215, 5), QStringLiteral("_________________________________________"));
    Tekst(97, r(215, 5), QStringLiteral("__________________________________________________________"));
    Tekst(7, r(215, 6), QStringLiteral("Ort, Datum "));
    Tekst(97, r(215, 6), QStringLiteral("Praxisstempel und Unterschrift"));
}

// One layout serves both languages: `t` takes the Dutch or the French text of a pair, so both have
// to fit the same place. The step is 5 units here instead of 7, as more lines have to fit above
// and below the grid.
void EntPrinter::KopBE(bool nl) {
    const QString aantal = QString::number(g_.aantal);
    auto t = [nl](const char* n, const char* f) { return QString::fromUtf8(nl ? n : f); };
    auto r = [this](float basis, int k) { return Stap(basis, k, 5); };
    Font("Times New Roman", 12, print::fsBold);
    Tekst(0, Y(4), t("Verklaring van vaccinatie van duiven tegen", "Déclaration de la vaccination de pigeons contre"), Uitlijning::Midden);
    Tekst(0, Y(9), t("de ziekte van Newcastle (paramyxovirusinfectie)", "la maladie de Newcastle (paramyxovirose)"), Uitlijning::Midden);
    Font("Times New Roman", 10, print::fsBold);
    Tekst(0, Y(19),
          t("toepassing van het koninklijk besluit van 28 november 1994 houdende maatregelen van",
            "application de l'arrêté royal du 28 novembre 1994 portant des mesures de police sanitaire"),
          Uitlijning::Midden);
    Tekst(0, Y(23),
          t("diergeneeskundige politie betreffende de aviaire influenza en de ziekte van Newcastle",
            "relatives à l'influenza aviaire et à la maladie de Newcastle"),
          Uitlijning::Midden);
    Font("Times New Roman", 10, print::fsNone);
    Tekst(7, r(31, 0), t("De ondergetekende ", "Je soussigné ") + g_.eigenaarNaam);
    Tekst(7, r(31, 1), t("wonende ", "domicilié ") + AdresRegel(g_));
    Tekst(7, r(31, 2), t("verklaart dat hij eigenaar/houder is van in totaal ", "déclare être propriétaire/détenteur de ") + aantal);
    // Follows the three lines above it at steps 3 to 8, which is 46 to 71 units; the grid starts
    // at 76.5.
    const char* const boven[][2] = {
        {"reisduiven, verblijvende ________________________________________________________________________________ (adres)",
         "pigeons voyageurs, détenus à  _________________________________________________________________________ (adresse)"},
        {"te ____________________________________________________________________________________ (postcode en gemeente)",
         "à ___________________________________________________________________________________ (code postal et commune)"},
        {"nationaal lidnummer ________________________________________________________________________________________ ",
         "numéro de licence _________________________________________________________________________________________ "},
        {"Hij verklaart voorts dat hij de duiven met de volgende ringnummers op ___________________________(datum) voor vaccinatie",
         "En outre, je déclare avoir présente, en vue de la vaccination, les pigeons avec les numéros de bague suivants le _____________(date)"},
        {"heeft aangeboden aan dierenarts ______________________________________________________________ (naam en voornaam)",
         "au vétérinaire _________________________________________________________________________________ (nom et prénom)"},
        {"wonende te __________________________________________________________________________________________ (adres)",
         "Domicilié à ________________________________________________________________________________________ (adresse)"},
    };
    for (int k = 0; k < 6; ++k) Tekst(7, r(31, k + 3), t(boven[k][0], boven[k][1]));
    // A rule made of underscores, so its length depends on the font; it stands 2 units below the
    // signature line that is printed next.
    Tekst(7, Y(218), QString(111, u'_'));
    Tekst(7, Y(216),
          t("Datum __________________     Handtekening van de eigenaar /houder ________________________________________________",
            "Date __________________     Signature du propriétaire/détenteur ____________________________________________________"));
    // The explanation is moved to the right with leading blanks instead of an x, so its place
    // depends on the width of a blank in the current font. Another font or size asks for other
    // counts.
    const QString taalrol = nl ? QString(159, u' ') + QStringLiteral("(0 = Nederlands / I = Frans)")
                               : QString(147, u' ') + QStringLiteral("(0 = néerlandophone / I = francophone)");
    // The pair of null pointers marks the place of `taalrol`, which is made at run time and cannot
    // stand in this table. The loop tests only the Dutch half, so both halves of a pair have to be
    // null or neither.
    const char* const onder[][2] = {
        {"Certificaat nr. (*):_________________________________________________                  (*) taalrol, ordenummer en volgnummer",
         "Certificat n°. (*):_________________________________________________    (*) rôle linguistique, n° à l'Ordre et numéro de série"},
        {nullptr, nullptr},
        {"De ondergetekende _________________________________________________________________________(naam en voornaam)",
         "Je soussigné __________________________________________________________________________________(nom et prénom)"},
        {"wonende te ________________________________________________________________________(adres, postcode en gemeente)",
         "domicilié à _____________________________________________________________________(adresse, code postal et commune)"},
        {"erkende dierenarts, verklaart dat hij bovengenoemde ___________________________________ (aantal) reisduiven tegen de ziekte",
         "vétérinaire agréé, déclare avoir vacciné les ___________________________ (nombre) pigeons voyageurs susvisés contre la maladie"},
        {"van Newcastle (Paramyxovirusinfectie) heeft gevaccineerd op _________________________________________________(datum),",
         "de Newcastle (Paramyxovirose) le _________________________________________________________________________(date),"},
        {"met het voor duiven geregistreerde vaccin:", "au moyen du vaccin enregistré pour pigeons:"},
        {"naam: ___________________________________________________________________________________________________",
         "nom: _____________________________________________________________________________________________________"},
        {"registratiehouder _________________________________________________________ lotnummer: _______________________",
         "titulaire de l'enregistrement ___________________________________________________  n° du lot: _______________________"},
        {"overeenkomstig de bijsluiter van het betreffend vaccin.", "conformément à la notice du vaccin concerné."},
        {"Datum: ______________________________  Handtekening en stempel van de dierenarts ________________________________",
         "Date: ______________________________  Signature et cachet du vétérinaire __________________________________________"},
    };
    for (int k = 0; k < 11; ++k) Tekst(7, r(206, k + 4), onder[k][0] ? t(onder[k][0], onder[k][1]) : taalrol);
    Font("Times New Roman", 7, print::fsNone);
    Tekst(0, r(206, 15), QStringLiteral("Veldrinax"), Uitlijning::Rechts);
}

// The year of the loft list is also the year of the young birds, and the stock is dated 31/10 of
// the year before: a stored 24 prints 2024 and 31/10/2023.
void EntPrinter::KopBEHoklijst() {
    const int jaar = FederatieJaar(g_.hoklijstJaar);
    const QString dit = QString::number(jaar);
    const QString vorig = QString::number(jaar - 1);
    const QString adres = QString::fromUtf8(kBondAdres);
    // Counts steps of 5 units from 220, just below this page's grid, which ends at 213.5.
    auto r = [this](int k) { return Stap(220, k, 5); };
    Font("Arial", 8, print::fsNone);
    Tekst(7, Y(7), QStringLiteral("KONINKLIJKE BELGISCHE DUIVENLIEFHEBBERSBOND v.z.w. "));
    Tekst(0, Y(7), QStringLiteral("ROYALE FEDERATION COLOMBOPHILE BELGE a.s.b.l."), Uitlijning::Rechts);
    Tekst(7, Y(12), adres);
    Tekst(0, Y(12), adres, Uitlijning::Rechts);
    Font("Arial", 12, print::fsBold);
    Tekst(0, Y(25), QStringLiteral("HOKLIJST      ") + dit + QStringLiteral("      LISTE AU COLOMBIER"), Uitlijning::Midden);
    Font("Arial", 8, print::fsNone);
    Tekst(7, Y(39), QStringLiteral("DOCUMENT VOOR TE LEGGEN BIJ GEBEURLIJKE CONTROLES"));
    Tekst(0, Y(39), QStringLiteral("DOCUMENT A PRESENTER EN CAS DE CONTROLE"), Uitlijning::Rechts);
    Tekst(7, Y(44), QStringLiteral("Lijst vijf jaar bewaren"));
    Tekst(0, Y(44), QStringLiteral("Liste à conserver cinq ans"), Uitlijning::Rechts);
    Font("Arial", 10, print::fsBold);
    Tekst(7, Y(51), QStringLiteral("Hokbestand op 31/10/") + vorig + QStringLiteral(" aan te vullen met de jonge duiven ") + dit);
    Tekst(7, Y(56), QStringLiteral("Situation au colombier en date du 31/10/") + vorig +
                        QStringLiteral(" à compléter avec les pigeonneaux ") + dit);
    Font("Arial", 9, print::fsNone);
    // The captions fill the strip of 9 units at the top of the grid, from 69.5 to 78.5: Dutch at
    // 70 and French 4.5 units lower. The x values are those of the cells in Rij, 2 units to the
    // right of the column lines.
    const int tweede = int(float(Y(70)) + 4.5f * sy_);
    for (float x : {8.0f, 52.0f, 96.0f, 140.0f}) {
        Tekst(x, Y(70), QStringLiteral("Ringnummers"));
        Tekst(x, tweede, QStringLiteral("Numéros de bague"));
    }
    Tekst(7, r(0), QStringLiteral("RINGNUMMERS JONGE DUIVEN:"));
    Tekst(7, r(4), QStringLiteral("Nº BAGUES DES JEUNES DE L'ANNEE:"));
    // Each series is printed twice, with Dutch words on steps 0 to 2 and French ones on steps 4 to
    // 6. Elements 2s and 2s + 1 are its first and last ring; an empty one leaves its place blank
    // beside the printed words.
    for (int s = 0; s < 3; ++s) {
        const QString& van = g_.ringSeries[size_t(2 * s)];
        const QString& tot = g_.ringSeries[size_t(2 * s + 1)];
        Tekst(82, r(s), QStringLiteral("van"));
        Tekst(92, r(s), van);
        Tekst(135, r(s), QStringLiteral("tot"));
        Tekst(145, r(s), tot);
        Tekst(82, r(s + 4), QStringLiteral(" de "));
        Tekst(92, r(s + 4), van);
        Tekst(135, r(s + 4), QStringLiteral(" à "));
        Tekst(145, r(s + 4), tot);
    }
    Tekst(7, r(9), QStringLiteral("GEGEVENS VAN DE LIEFHEBBER/ASSOCIATIE:"));
    Tekst(7, r(10), QStringLiteral("INFORMATIONS CONCERNANT L'AMATEUR/L'ASSOCIATION:"));
    // A comma follows the name directly, so blanks at its end are taken off here, on a copy; the
    // other heads print the name as it comes.
    QString naam = g_.eigenaarNaam;
    while (naam.endsWith(u' ')) naam.chop(1);
    Tekst(7, r(11), naam + QStringLiteral(", ") + AdresRegel(g_));
    Font("Arial", 7, print::fsNone);
    Tekst(0, r(12), QStringLiteral("Veldrinax"), Uitlijning::Rechts);
}

// Has to run on each new page before the first row: it leaves the row font set, and Rij sets none
// itself. The cells are padded with blanks, so their parts line up only in a font of fixed width
// such as the default Courier New.
void EntPrinter::Kop() {
    switch (pagina_) {
        case EntPagina::NL: KopNL(); break;
        case EntPagina::FR: KopFR(); break;
        case EntPagina::DE: KopDE(); break;
        case EntPagina::BENL: KopBE(true); break;
        case EntPagina::BEFR: KopBE(false); break;
        case EntPagina::BEHoklijst: KopBEHoklijst(); break;
    }
    // The rows are printed in the owner's print font.
    c_.SetFont({g_.printFont, 8, print::fsBold, Qt::black});
}

// Lies one row step above the first row, because the print loop adds the step before it draws. On
// the Dutch page the first row comes at 57.5 + 4.5 = 62, one unit below the grid top at 61. A
// change here goes together with the values in Raster.
float EntPrinter::RijStart() const {
    switch (pagina_) {
        case EntPagina::NL: return 57.5f;
        case EntPagina::FR:
        case EntPagina::DE: return 77.0f;
        case EntPagina::BEHoklijst: return 75.0f;
        default: return 73.0f;
    }
}

// The height of 135 units is 30 rows of 4.5.
void EntPrinter::RasterVan(float boven, float rijen) {
    const float onder = rijen + 135;
    Lijn(6, boven, 182, boven);
    // Without a caption strip both values are the same literal, so the exact comparison holds and
    // the line is not drawn twice.
    if (rijen != boven) Lijn(6, rijen, 182, rijen);
    Lijn(6, onder, 182, onder);
    for (float x : {6.0f, 50.0f, 94.0f, 138.0f, 182.0f}) Lijn(x, boven, x, onder);
    if (!g_.tussenlijnen) return;
    // Thirty rows need 29 lines between them. Each y is worked out from the top in one go and cut
    // to pixels only at the end, so the lines keep pace with the rows, whose y is also kept as a
    // fraction.
    for (int i = 1; i <= 29; ++i) {
        const int y = int((4.5f * float(i) + rijen) * sy_);
        c_.Line(X(6), y, X(182), y);
    }
}

void EntPrinter::Raster() {
    switch (pagina_) {
        case EntPagina::NL: RasterVan(61, 61); break;
        // The French page gets the German grid: its rows stand where the German ones do.
        case EntPagina::FR:
        case EntPagina::DE: RasterVan(81, 81); break;
        case EntPagina::BEHoklijst: RasterVan(69.5f, 78.5f); break;
        default: RasterVan(76.5f, 76.5f); break;
    }
}

// A line can hold fewer than four cells, as on a last page that is not full; the places without a
// cell stay empty, and cells past the fourth are not drawn.
void EntPrinter::Rij(int y, const EntRegel& regel) {
    static const float kX[4] = {8, 52, 96, 140};
    for (qsizetype c = 0; c < regel.size() && c < 4; ++c)
        if (!regel[c].isEmpty()) c_.TextOut(X(kX[c]), y, regel[c]);
}

}  // namespace

// At 10 pixels per unit the Dutch page starts with y at 575, puts row 1 at 620 and row 30 at 1925,
// above the grid's end at 1960. An empty list still prints one page, with its head and an empty
// grid.
void PrintEntingsLijst(print::Canvas& canvas, const std::vector<EntRegel>& lijst, EntPagina pagina, const EntGegevens& g) {
    canvas.SetOrientation(print::Orientation::Portrait);
    PrintJob job(canvas);
    EntPrinter p(canvas, pagina, g);
    // Has to be the same scale as the one inside EntPrinter, or the rows would drift away from the
    // grid.
    const float schaalY = float(canvas.PageHeight()) * (1.0f / 290.0f);
    const float stap = 4.5f * schaalY;
    p.Kop();
    float y = p.RijStart() * schaalY;
    int rij = 0;
    for (const EntRegel& regel : lijst) {
        // The page is turned only when a 31st line is really there, so exactly 30 lines make one
        // page and no empty one follows. The grid of the full page has to be drawn before NewPage,
        // and the new page needs its head before its rows.
        if (++rij > 30) {
            p.Raster();
            canvas.NewPage();
            p.Kop();
            y = p.RijStart() * schaalY;
            rij = 1;
        }
        // The running y stays a float and is cut only for drawing, so the lost fractions do not
        // add up over the page.
        y += stap;
        p.Rij(int(y), regel);
    }
    // The loop draws a grid only when it leaves a page, so the last page gets its own here, before
    // the job is closed.
    p.Raster();
    job.Klaar();
}

}  // namespace lists
