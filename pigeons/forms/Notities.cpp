/*
 * Shows and edits the notes of the bird tbDuiven stands on, and prints them. The caller must put
 * tbDuiven on that bird before showing the window. OK stores the text and closes; printing first
 * asks for the printer settings, then collects the page in Pagina and draws it. PrintNotities
 * serves both printer and preview, and its doel argument decides which canvas is used.
 */
#include "pigeons/forms/Notities.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

#include "core/Hulpfuncties.h"
#include "core/Unit3.h"
#include "core/forms/Preview.h"
#include "core/forms/PrintIns.h"
#include "pigeons/NotitiesPagina.h"
#include "platform/print/Fonts.h"
#include "platform/print/ImageCanvas.h"
#include "platform/print/Printer/PrinterCanvas.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Vorm.h"

TfmNotities* fmNotities = nullptr;

namespace {

constexpr int kPrintKeuzePrinter = 25;

// The width a memo wraps its lines at.
int WrapBreedte(const ui::DBMemo* memo, int breedte) {
    const int rand = 2 * memo->frameWidth() + 2 * int(memo->document()->documentMargin());
    return breedte - rand;
}

}  // namespace

TfmNotities::TfmNotities(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmNotities"));
    setWindowTitle(QStringLiteral("Notities"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);

    Panel1 = ui::Named<QWidget>(this, QStringLiteral("Panel1"));
    bbAfdrukken = ui::Named<QPushButton>(Panel1, QStringLiteral("bbAfdrukken"), style()->standardIcon(QStyle::SP_DialogSaveButton), QStringLiteral("Afdrukken"));
    // Dialog buttons are auto-default in Qt, and Enter could then press one.
    bbAfdrukken->setAutoDefault(false);
    bbOK = ui::Named<QPushButton>(Panel1, QStringLiteral("bbOK"), style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("OK"));
    bbOK->setAutoDefault(false);
    auto* balk = new QHBoxLayout(Panel1);
    balk->setContentsMargins(4, 4, 4, 4);
    balk->addWidget(bbAfdrukken);
    balk->addWidget(bbOK);
    balk->addStretch();

    DBMemo1 = new ui::DBMemo(this);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    DBMemo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    DBMemo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Breaks between words, and inside a word only when it is too long for a line.
    DBMemo1->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // Stays hidden and gets no data source; only its font and its width of 147 are used, to wrap
    // the remarks in Pagina.
    DBMemOpm = new ui::DBMemo(this);
    DBMemOpm->setObjectName(QStringLiteral("DBMemOpm"));
    DBMemOpm->setFixedWidth(147);
    DBMemOpm->hide();
    // The form can be made without the data module, but showing it needs one.
    if (core::DM) {
        DBMemo1->SetDataSource(&core::DM->dsDuiven);
        DBMemo1->SetDataField(QStringLiteral("Notities"));
    }

    auto* vorm = new QVBoxLayout(this);
    vorm->setContentsMargins(0, 0, 0, 0);
    vorm->setSpacing(0);
    vorm->addWidget(Panel1);
    vorm->addWidget(DBMemo1, 1);
    resize(601, 375);

    connect(bbOK, &QPushButton::clicked, this, [this] { ui::Guard([this] { bbOKClick(); }); });
    connect(bbAfdrukken, &QPushButton::clicked, this, [this] { ui::Guard([this] { bbAfdrukkenClick(); }); });
}

// The title and font are set again on each showing, since the same window serves one bird after
// another.
void TfmNotities::showEvent(QShowEvent* e) {
    db::Dataset& d = core::DM->tbDuiven;
    setWindowTitle(QStringLiteral(" Ringnummer : ") +
                   core::RingToText(d.FieldByName(QStringLiteral("DuifOrgan")).AsString(),
                                    d.FieldByName(QStringLiteral("DuifJaar")).AsString(),
                                    d.FieldByName(QStringLiteral("DuifRing")).AsString()) +
                   QStringLiteral("  ") + d.FieldByName(QStringLiteral("Duifnaam")).AsString());
    DBMemo1->setFont(print::MakeFont({QStringLiteral("Orator10 BT"), 10}));
    QDialog::showEvent(e);
}

void TfmNotities::bbOKClick() {
    db::Dataset& d = core::DM->tbDuiven;
    // Moves the typed text into the field before the state is tested, so that the last changes are
    // part of the Post. A record that is not being edited is left alone.
    DBMemo1->UpdateField();
    if (d.Editing()) d.Post();
    accept();
}

// Cancelling the printer settings prints nothing.
void TfmNotities::bbAfdrukkenClick() {
    if (!fmPrinterInstellingen) return;
    fmPrinterInstellingen->Setup(kPrintKeuzePrinter);
    if (ui::ShowModal(fmPrinterInstellingen) != ui::mrOk) return;
    DrukNotities();
}

void TfmNotities::DrukNotities() {
    print::Canvas& printer = print::Printer();
    printer.SetOrientation(print::Orientation::Portrait);
    printer.BeginDoc(QStringLiteral("Veldrinax"));
    try {
        PrintNotities(4, 20, 0, 0);
    } catch (...) {
        printer.Abort();
        throw;
    }
    printer.EndDoc();
}

// The remarks come from the record, the notes from the memo on screen, so text that has not been
// stored yet is printed too.
pigeons::NotitiesPagina TfmNotities::Pagina() {
    db::Dataset& d = core::DM->tbDuiven;
    pigeons::NotitiesPagina p = pigeons::LeesNotitiesPagina(d);
    p.opmerkingen = pigeons::MemoRegels(d.FieldByName(QStringLiteral("Opmerkingen")).AsString(), DBMemOpm->font(),
                                        WrapBreedte(DBMemOpm, DBMemOpm->width()));
    // The notes as the window shows them: the memo's own text, wrapped at
    // its width (the window's size when it has not been laid out yet).
    const int breedte = DBMemo1->isVisible() ? DBMemo1->width() : width();
    // The vertical scroll bar is always shown and narrows the text. At a width of 601, with 10 for
    // the borders and a bar of 17, lines wrap at 574.
    const int balk = DBMemo1->verticalScrollBar()->sizeHint().width();
    p.notities = pigeons::MemoRegels(DBMemo1->toPlainText(), DBMemo1->font(), WrapBreedte(DBMemo1, breedte) - balk);
    return p;
}

// A doel of 20 draws on the printer, and DrukNotities must have begun the document by then. Any
// other value draws on the preview's picture, or nothing at all when there is no preview window.
void TfmNotities::PrintNotities(int startRegel, int doel, float yOffset, float xOffset) {
    ui::Zandloper zandloper;
    const pigeons::NotitiesPagina pagina = Pagina();
    if (doel == 20) {
        pigeons::PrintNotities(print::Printer(), pagina, startRegel, doel, yOffset, xOffset);
        return;
    }
    if (!fmPreview) return;
    print::ImageCanvas canvas(fmPreview->Picture());
    pigeons::PrintNotities(canvas, pagina, startRegel, doel, yOffset, xOffset);
}
