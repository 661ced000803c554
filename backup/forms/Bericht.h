#pragma once

#include <QWidget>

class QLabel;

// The small notice window that stands on the screen while a long piece of
// work runs (the automatic backup at closing, a restore). The caller sets
// its caption and text, shows it and closes it; the user cannot close it.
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

// fmBericht on the screen for as long as this lives (made at its first use,
// with the main window).
class BerichtOpScherm {
public:
    BerichtOpScherm(const QString& caption, const QString& tekst);
    ~BerichtOpScherm();
    BerichtOpScherm(const BerichtOpScherm&) = delete;
    BerichtOpScherm& operator=(const BerichtOpScherm&) = delete;

    static void Toon(const QString& caption, const QString& tekst);
    static void Sluit();
};
