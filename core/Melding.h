#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// Message boxes of the logic library. The library holds no windows: the
// program installs a Meldingen that shows the boxes (the forms library
// forwards to the dialog service), and tests install a MeldingOpname that
// records them and gives queued answers. Without one the text goes to the
// log and the first button counts as pressed.
namespace core {

enum class Icoon { Geen, Informatie, Waarschuwing, Stop, Vraag };

// Buttons, combinable; the same values as the dialog service's.
enum Knop : int { KnopOk = 1, KnopAnnuleren = 2, KnopJa = 4, KnopNee = 8 };

// Modal results of a message box, with the class library's values.
enum Antwoord : int { mrOk = 1, mrCancel = 2, mrYes = 6, mrNo = 7 };

class Meldingen {
public:
    virtual ~Meldingen() = default;
    // A message box with the given caption; returns the modal result.
    virtual int MessageBox(const QString& tekst, const QString& titel, Icoon icoon, int knoppen) = 0;
    // A plain notice: the text alone with an OK button, the product name as caption.
    virtual void ShowMessage(const QString& tekst) = 0;
};

// Installs the message service (nullptr: the log) and returns the one in use.
Meldingen* SetMeldingen(Meldingen* meldingen);

int MessageBox(const QString& tekst, const QString& titel, Icoon icoon = Icoon::Geen, int knoppen = KnopOk);
void ShowMessage(const QString& tekst);
// The warning of the helper routines: caption "Veldrinax", stop icon.
void ToonWaarschuwing(const QString& tekst);

// Records every message shown while it lives (it installs itself and puts
// the previous service back afterwards).
class MeldingOpname : public Meldingen {
public:
    struct Melding {
        QString tekst;
        QString titel;  // empty for a plain notice
        Icoon icoon = Icoon::Geen;
        int knoppen = KnopOk;
        bool notice = false;
    };

    MeldingOpname();
    ~MeldingOpname() override;
    MeldingOpname(const MeldingOpname&) = delete;
    MeldingOpname& operator=(const MeldingOpname&) = delete;

    // Answers for the next message boxes, in order (default: the first button).
    void Beantwoord(int antwoord) { antwoorden_.push_back(antwoord); }
    const std::vector<Melding>& Lijst() const { return lijst_; }
    QStringList Teksten() const;
    void Wis() { lijst_.clear(); }

    int MessageBox(const QString& tekst, const QString& titel, Icoon icoon, int knoppen) override;
    void ShowMessage(const QString& tekst) override;

private:
    std::vector<Melding> lijst_;
    std::vector<int> antwoorden_;
    Meldingen* vorige_;
};

}  // namespace core
