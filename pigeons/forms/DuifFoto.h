#pragma once

// The window that shows a photo at full size: the current bird's photo or
// any picture file. A picture that is too big is shown smaller with a
// message; one that cannot be read is refused with a message.

#include <QDialog>

class QLabel;
class QPushButton;
class QScrollArea;
class QWidget;

class TfmDuifFoto : public QDialog {
    Q_OBJECT
public:
    explicit TfmDuifFoto(QWidget* parent = nullptr);

    // The photo of the current bird of tbDuiven, modally; "Geen foto van
    // deze duif gevonden" when its name stands for no file in the start
    // folder.
    void ShowDuifFoto();
    // A picture file (a path, or a bare name in the start folder), modally;
    // "Foto niet gevonden" when there is no such file.
    void ShowFotoBestand(const QString& bestand);

    QScrollArea* sbFoto;
    QLabel* imDuifFoto;
    QWidget* pnOnder;
    QPushButton* bbSluiten;

private:
    // Loads and shows; false (after a message) when the picture is refused.
    bool Toon(const QString& pad, const QString& kop);
};

extern TfmDuifFoto* fmDuifFoto;
