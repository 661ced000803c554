#pragma once

// "*) Prestaties naaste familie": the qualifying results of the close family
// of the bird on the pigeon window's current row, or of the bird itself.

#include <QDialog>
#include <array>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TfmPrestatiesFamilie : public QDialog {
    Q_OBJECT
public:
    explicit TfmPrestatiesFamilie(QWidget* parent = nullptr);

    // modus 1: the close family; 0: the bird itself.
    void Bereken(int modus);

    QLabel* lbRingnummer;
    QLineEdit* edMinPrijsVerh;
    QLineEdit* edMinimumMee;
    QGroupBox* gbNiveaus;
    std::array<QCheckBox*, 17> cbNiv{};  // 1..16
    QPushButton* bbHerreken;
    QPushButton* bbDuifZelf;
    QPlainTextEdit* RichEdit1;

protected:
    void showEvent(QShowEvent* e) override;
};

extern TfmPrestatiesFamilie* fmPrestatiesFamilie;
