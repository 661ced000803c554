#pragma once

#include <QWidget>

class QLabel;

// The small notice window that stands on the screen while the automatic
// backup runs at closing. The caller sets its caption and text, shows it
// and closes it; the user cannot close it.
class TfmBericht : public QWidget {
    Q_OBJECT
public:
    explicit TfmBericht(QWidget* parent = nullptr);
    ~TfmBericht() override;

    QLabel* lbAutomatischeBeveiliging;

    // Shows the window and paints it before the work starts, once the
    // window system has put it on the screen.
    void Toon(const QString& caption, const QString& tekst);

protected:
    void closeEvent(QCloseEvent* event) override;
};

extern TfmBericht* fmBericht;
