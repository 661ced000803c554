/*
 * Declares a dialog with a list of old and one of new country codes, both refilled on each
 * showing; OK runs the replacement without closing the dialog.
 */
#pragma once

// Replaces one country code by another in every bird.

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

class TfmLandcodesVervangen : public QDialog {
    Q_OBJECT
public:
    explicit TfmLandcodesVervangen(QWidget* parent = nullptr);

    QComboBox* cbLandcodeOud;
    QComboBox* cbLandcodeNieuw;
    QLabel* lbAantalVervangen;
    QPushButton* bbOK;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void VulOud();
    void VulNieuw(const QString& kies);
    void NieuweLandcode();
    void bbOKClick();
};

extern TfmLandcodesVervangen* fmLandcodesVervangen;
