#pragma once

// The page setup of printed pedigree cards: the top and left margins in
// centimetres and the box width and height in percent. It changes the
// pedigree screen's values in place, so a change counts at once; there is
// no Cancel.

#include <QDialog>

#include <functional>

#include "pedigree/PrintStOpties.h"

class QLineEdit;
class QPushButton;
class QToolButton;

class TfmPagInst : public QDialog {
    Q_OBJECT
public:
    explicit TfmPagInst(QWidget* parent = nullptr);

    // The values the form edits; empty or null: values of its own.
    static inline std::function<pedigree::PagInstWaarden*()> Bron;
    pedigree::PagInstWaarden& Waarden();

    QLineEdit *edBMarge, *edLMarge, *edXCorPerc, *edYCorPerc;
    QToolButton *sbBMargeUp, *sbBMargeDown, *sbLMargeUp, *sbLMargeDown, *sbXCorPercUp, *sbXCorPercDown,
        *sbYCorPercUp, *sbYCorPercDown;
    QPushButton* BitBtn1;

    // Shows every value in its edit.
    void ToonWaarden();
    // Leaving an edit: 0 top margin, 1 left margin, 2 width, 3 height.
    void EditExit(int welke);
    // A spin click: richting +1 up, -1 down.
    void Spin(int welke, int richting);

protected:
    void showEvent(QShowEvent* e) override;

private:
    double& Waarde(int welke);
    QLineEdit* Edit(int welke) const;
    pedigree::PagInstWaarden eigen_;
};

extern TfmPagInst* fmPagInst;
