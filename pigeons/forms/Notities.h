#pragma once

// The notes of the current bird of the data module's tbDuiven: read and
// edited in a memo, printed as a notes page (header block and notes). The
// pedigree print draws the same page through PrintNotities.

#include <QDialog>

namespace ui {
class DBMemo;
}
class QPushButton;
class QWidget;

namespace pigeons {
struct NotitiesPagina;
}

class TfmNotities : public QDialog {
    Q_OBJECT
public:
    explicit TfmNotities(QWidget* parent = nullptr);

    // Draws the notes page of the current bird from line startRegel. doel 20:
    // on the printer, inside the job the caller began, over new pages as
    // needed; any other value: into the print preview's picture, up to the
    // page's end. Offsets in device pixels.
    void PrintNotities(int startRegel, int doel, float yOffset, float xOffset);
    // The page of the current bird as one print job on the printer.
    void DrukNotities();

    // The page as drawn: the bird's fields with the remark and notes lines
    // as the memos wrap them.
    pigeons::NotitiesPagina Pagina();

    QWidget* Panel1;
    QPushButton* bbAfdrukken;
    QPushButton* bbOK;
    ui::DBMemo* DBMemo1;
    ui::DBMemo* DBMemOpm;   // hidden: the width the remark lines wrap at

protected:
    void showEvent(QShowEvent* e) override;

private:
    void bbOKClick();
    void bbAfdrukkenClick();
};

extern TfmNotities* fmNotities;
