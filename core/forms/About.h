#pragma once

#include <QDialog>

class QLabel;
class QWidget;

// The about box: product, release, edition, the maker's details and the
// sales partner of the edition. Made for one use by the main menu's "Info".
class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* parent = nullptr);

    // A label of the box by its name (Label4, lbVersion, Label5, Label2 ...).
    QLabel* Label(const QString& name) const;
    QWidget* VerkoopPaneel() const { return pnVerkoopEnInfo_; }

private:
    QWidget* pnVerkoopEnInfo_ = nullptr;
};
