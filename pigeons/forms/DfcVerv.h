#pragma once

// Chooses the pigeon code to replace and its replacement for the bulk
// pigeon-code form, which does the replacement itself. Made once at
// start-up and shown modally; "OK" closes it with OK.

#include <QDialog>
#include <optional>

class QComboBox;
class QPushButton;

class TfmDuifcodesVervangen : public QDialog {
    Q_OBJECT
public:
    explicit TfmDuifcodesVervangen(QWidget* parent = nullptr);

    // The code chosen in cbDuifcodeOud: the entry's first character, empty
    // when nothing is chosen.
    QString OudeCode() const;
    // The code chosen in cbDuifcodeNieuw: a single blank for the blank
    // entry, empty when nothing is chosen, and nothing at all while the
    // add entry "<Nieuw>" stands chosen (that entry is no code).
    std::optional<QString> NieuweCode() const;

    QComboBox* cbDuifcodeOud;
    QComboBox* cbDuifcodeNieuw;
    QPushButton* bbOK;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void VulOud();
    // Fills the new list and chooses the entry of `kies` (the blank entry
    // when it is empty or not listed).
    void VulNieuw(const QString& kies);
    void NieuweDuifcode();
};

extern TfmDuifcodesVervangen* fmDuifcodesVervangen;
