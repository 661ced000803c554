#pragma once

#include <QWidget>

class QLabel;

// The notice window: a small window without border icons that the program
// shows while it rebuilds or converts files. The user cannot close it; the
// caller does.
//   fmMelding->SetTeksten(...); fmMelding->Toon(); ...work...; fmMelding->close();
class TfmMelding : public QWidget {
    Q_OBJECT
public:
    explicit TfmMelding(QWidget* parent = nullptr);

    QLabel* Label1() const { return label1_; }
    QLabel* Label2() const { return label2_; }

    // Shows the window and lets it paint before the long work starts.
    void Toon();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QLabel* label1_;
    QLabel* label2_;
};

extern TfmMelding* fmMelding;
