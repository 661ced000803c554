#pragma once

// SchermStam, the unit Unit7 of old: TFrmSchermStam.
//
// The pedigree screen: one bird, the subject, with four generations of its
// ancestors in 31 boxes. The user walks up to the father or mother and back,
// steps to the previous or next bird of the pigeon file window, opens a bird
// of the tree in the pigeon form, adds an ancestor known only by its ring
// and, for a planned young bird, browses candidate fathers and mothers.
//
// Callers position the data module's tbDuiven on the bird, choose a mode
// with SetMode and show the screen modally. When the modal call returns,
// tbDuiven stands on the first bird of the history.

#include <QColor>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QWindow>

#include <array>
#include <map>
#include <functional>

#include "pedigree/BestePrestaties.h"
#include "pedigree/PrintStOpties.h"
#include "pedigree/Stamboom.h"
#include "pedigree/StamkaartLayout.h"
#include "pedigree/VakPrint.h"

namespace print {
class Canvas;
}

class QMenu;
class QAction;
class QPushButton;
class QFrame;

// The tree picture: reports mouse moves and presses in its own pixels.
class TStamboomBeeld : public QLabel {
    Q_OBJECT
public:
    explicit TStamboomBeeld(QWidget* parent = nullptr);

signals:
    void Beweeg(QPoint punt);
    void Klik(QPoint punt);
    void Menu(QPoint globaal);

protected:
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
};

// A picture that reports a click.
class TFotoKlik : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

signals:
    void Klik();

protected:
    void mousePressEvent(QMouseEvent* e) override;
};

class TFrmSchermStam : public QDialog {
    Q_OBJECT
public:
    explicit TFrmSchermStam(QWidget* parent = nullptr);
    ~TFrmSchermStam() override;

    // ---- Services of other forms ------------------------------------------------------
    // 3: previous/next bird; 4: pro-forma browsing and "Dit koppel
    // selecteren"; 5: pro-forma browsing and previous/next bird; any other
    // value: the tree alone.
    // How the screen was opened: which buttons and panels it shows.
    enum class Modus {
        Gewoon = 0,            // the tree alone
        Duivenlijst = 3,       // from the pigeon window: previous and next bird
        ProFormaKoppel = 4,    // a planned young bird: candidate parents and choosing the pair
        ProFormaBladeren = 5,  // a planned young bird: candidate parents, previous and next bird
        Lijst = 6,             // from a list (offspring, results): the tree alone
    };
    void SetMode(Modus mode);
    // The current row of tbDuiven becomes the subject and the start of the history.
    void SetStartDuif();
    // Fills positions 2 to 31 from position 1 and draws the tree.
    void RefreshStamboom();
    void SetAantalPosities(int n) { AantalPosities = n; }
    int GetAantalPosities() const { return AantalPosities; }

    // The best results of a bird (the slots and PrestatieSamenvatting).
    void CalcBestePrestaties(const QString& organ, int jaar, const QString& ring);
    QString BestePrestatiesTekst(const QString& organ, int jaar, const QString& ring);
    // The inbreeding lines of positions 1 to AantalPosities - 1 (filled
    // anew from position 1); more than 16 lines are reported once.
    void CalcInteeltlijnen();
    void SetLabelTaal(int taal);
    QString GetNotitiesTekst() const;
    // The generation of HuidigePos into Generatie.
    int CalcGeneratie();
    // Pro-forma browsing: richting 1 previous, 0 next; geslacht 0 cocks, 1 hens.
    void BladerProForma(int richting, int geslacht);
    bool MatchDuifcodes() const;
    void ShowFotoKlein();
    void DrawVakScherm(int links, int boven, std::uint8_t gevonden, const QString& ring, int jaar,
                       const QString& organ, int ontwerpHoogte);
    // One box of a printed page on PrintCanvas (x, y in device pixels before
    // the margins); HuidigePos is set and tbDuiven stands on a found bird.
    void DrawVakPrint(int x, int y, std::uint8_t gevonden, const QString& ring, int jaar, const QString& organ,
                      int hoogtePx);
    // The printed pedigree of the current pigeon-table row on PrintCanvas
    // (scale and AantalPosities set by the caller); the table stands on the
    // subject again afterwards.
    void DrawStamkaart();
    // The pedigree card of another form: the current pigeon-table row becomes
    // the subject (a history of one bird), the number of positions follows
    // the chosen layout, and the page is drawn into the picture (made 816 x
    // 1172 and white) at the picture's scale. PrintCanvas is left unset.
    void DrawStamkaartAfbeelding(QImage& beeld);
    // Asks for a file name (proposed from the subject's ring and the layout)
    // and saves the picture as JPEG or, for a name ending in ".bmp", as a
    // bitmap; false when the dialog was cancelled, the user would not have
    // an existing file of the final name replaced, or the file could not be
    // written (the user is told why).
    bool SaveStamkaartAfbeelding(const QImage& beeld, pedigree::StamLayout layout);

    // ---- The print run ---------------------------------------------------------------------
    // "Afdrukmenu": the print options as a print menu; then the pedigree of
    // the subject is printed (20), previewed (21) or saved as a picture (22).
    void btPrintClick();
    // The current pigeon-table row as one print job.
    void PrintStamkaart();
    // Opens a job on the printer (portrait, titled after position 1) and
    // sets the printer's scale with the box-size corrections.
    void BeginPrintJob();
    // The pedigree of the current pigeon-table row on the open job's current
    // page, followed by its notes pages when the notes of all birds are asked for.
    void PrintStamkaartPagina();
    void PrintVolgendePagina();
    void EndPrintJob();
    // Drops an open job after a failure (nothing of it reaches the printer).
    void AbortPrintJob();
    // The preview picture: drawn anew into the preview window's page.
    QImage& DrawStamkaartVoorbeeld();
    // Shows the preview picture and prints (after the print dialog) or saves it.
    void RunStamkaartPreview();
    // Writes "Stafdruk.par" for the current pigeon-table row for the outside
    // pedigree-print program; this platform never starts that program.
    void PrintViaStafdruk();
    // The collected notes alone as one print job (the notes preview's print).
    void PrintNotities();
    // The collected notes on the pages of the open job.
    void PrintNotitiesLijst();
    // The owner block of the layout on PrintCanvas.
    void DrawEigenaarGegevens(const pedigree::StamkaartKeuzes& k);

    // Photo slot 1 to 3 of the print options on PrintCanvas with its name
    // under it; a slot whose file is missing is reported and left out.
    void DrawFotoVak(int slot, const pedigree::StamkaartKeuzes& k);
    // Font style of the print canvas.
    void SetTekstStijl(bool vet, bool cursief);
    // The page number line of a notes page.
    void DrawPaginanummer(int pagina);
    QRect VakRechthoek(int positie) const { return vakRechthoek_[size_t(positie)]; }
    const QImage& Tekening() const { return beeld_; }

    // ---- Hooks to the neighbouring forms (empty: their buttons stay off) -------------
    // The print options shown as the print menu of "Afdrukmenu"; gives the
    // chosen action (20 print, 21 preview, 22 picture; anything else: none).
    static inline std::function<int()> ToonAfdrukmenu;
    // The code choice for pro-forma browsing ("Duifcodes").
    static inline std::function<void()> ToonProformaBladeren;
    // The first characters of the three selected code entries for a sex
    // (0 cocks, 1 hens); the first of them "*" accepts every code. Empty
    // hook: every code is accepted.
    static inline std::function<QStringList(int geslacht)> BladerKeuzes;
    // The name/breed/breeder choice of the print options (0 to 5); empty:
    // the stored choice "NaamRasFokker".
    static inline std::function<int()> NaamRasFokker;
    // The heading choice of the print options; empty: the stored "TaalKoptekst".
    static inline std::function<int()> Koptekst;
    int KeuzeNaamRasFokker() const;
    int KeuzeKoptekst() const;
    // The print options as the printed boxes read them; empty: the defaults.
    static inline std::function<pedigree::VakPrintOpties()> PrintOpties;
    // The page choices of the print options; empty: the defaults.
    static inline std::function<pedigree::StamkaartKeuzes()> StamkaartOpties;
    // The layout's connectors and photo drawing of a printed page.
    static inline std::function<void(TFrmSchermStam&, int x, int y, int h, int generatie)> DrawVerbindingenPrint;
    static inline std::function<void(TFrmSchermStam&, const QString& pad, int l, int t, int r, int b)> DrawFoto;
    // Closes the code choice when the screen closes.
    static inline std::function<void()> SluitProformaBladeren;

    // ---- State ---------------------------------------------------------------------------
    pedigree::TStamboom Stamboom;
    int HuidigePos = 1;
    QString HuidigOrgan, HuidigRing;
    int HuidigJaar = 0;
    int Generatie = 1;
    int HistDiepte = 1;
    std::array<QString, 100> HistOrgan, HistRing;
    std::array<int, 100> HistJaar{};
    QString FotoBestand;
    QString HuidigLand;
    int AantalPosities = pedigree::kSchermPosities;
    QStringList NotitiesLijst;
    QStringList LabelTeksten;
    std::array<int, pedigree::kPosities> InteeltLijn{};
    std::array<QColor, 17> InteeltKleur;
    pedigree::TBestePrestaties BestePrestatie;
    QString PrestatieSamenvatting;
    std::array<QString, 3> BladerCodes;
    int VakLinks = 0, VakBoven = 0, VakHoogte = 0;
    // Print-run state: the canvas and its pixels per millimetre, the margins in pixels.
    print::Canvas* PrintCanvas = nullptr;
    double PixelsPerMmX = 1, PixelsPerMmY = 1, MargeLinksPx = 0, MargeBovenPx = 0;
    // Margins in cm and box sizes in percent of a printed card (the page setup).
    pedigree::PagInstWaarden PagInst;

    // ---- Components ------------------------------------------------------------------------
    TStamboomBeeld* Image2;
    QPushButton* BBVader;
    QPushButton* BBMoeder;
    QPushButton* BBTerug;
    QPushButton* BBPrint;
    QFrame* pnFotoLijst;
    QFrame* pnFoto;
    TFotoKlik* imDuifFotoKlein;
    QPushButton* bbSelecterenKoppel;
    QFrame* pnProForma;
    QPushButton* bbVorigeDoffer;
    QPushButton* bbVolgendeDoffer;
    QPushButton* bbInstellingen;
    QPushButton* bbVorigeDuivin;
    QPushButton* bbVolgendeDuivin;
    QPushButton* bbVorigeDuif;
    QPushButton* bbVolgendeDuif;
    QLabel* Image1;                          // hidden
    QFrame* Panel7;                          // hidden: the inbreeding palette
    std::array<QFrame*, 17> pnInteelt{};     // pnInteelt0 .. pnInteelt16
    QMenu* pmDuifGegevens;
    QAction* pmStamboomgegevens;

    // ---- Handlers (public so that a test or another form can drive them) ----------------
    void FormActivate();
    void BBVaderClick();
    void BBMoederClick();
    void BBTerugClick();
    void bbVorigeDuifClick();
    void bbVolgendeDuifClick();
    void Image2MouseMove(QPoint punt);
    void Image2MouseDown(QPoint punt);

protected:
    void showEvent(QShowEvent* e) override;
    void done(int result) override;

private:
    void FormCreate();
    void FormClose();
    void FocusWindowChanged(QWindow* venster);
    QPointer<QWindow> vorigeFocus_;  // the last window of ours that had the focus
    void NaarOuder(int positie);
    int VakOp(QPoint punt) const;
    bool ZoekPositie(int positie);
    void ToonBeeld();
    std::array<bool, pedigree::kNiveaus> Niveaus() const;
    pedigree::StamkaartKeuzes Keuzes() const;
    pedigree::StamMaat Maat() const;
    void ZetMarges();
    // Draws the page of the current pigeon-table row into the picture at its
    // scale; notitiesDoel is where a half page's notes go (0 nowhere).
    void TekenInBeeld(QImage& beeld, int notitiesDoel);
    // Step 4 of the print menu: the page on the printer (after the print
    // dialog when asked for) with the data sources quiet meanwhile.
    void DrukAf(bool metPrintDialoog);
    // Begins a job, does the work and ends the job; a failure drops it.
    void InEenPrintJob(const std::function<void()>& werk);
    // Ends (or drops) the open job; PrintCanvas is unset first.
    void SluitPrintJob(bool afbreken);

    QImage beeld_;
    QImage voorbeeld_;       // the preview picture when there is no preview window
    int notitiesDoel_ = 0;   // 20 the printer, 21 the preview picture, 0 no notes
    bool printJob_ = false;  // a job of ours is open on the printer
    std::map<QString, pedigree::TBestePrestaties> bestePerJob_;   // the best results scanned in the open job
    double schaal_ = 1.0;
    std::array<QRect, pedigree::kSchermPosities> vakRechthoek_;
    bool menuAan_ = false;
};

extern TFrmSchermStam* FrmSchermStam;
