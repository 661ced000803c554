#pragma once

// TCsvRec: one ";"-separated line cut into at most 250 fields. A ";" always
// separates (there is no quoting); every field is right-trimmed of blanks
// and control characters, leading ones stay.

#include <QString>
#include <QStringList>

class TCsvRec {
public:
    static constexpr int kMaxVelden = 250;

    explicit TCsvRec(const QString& regel);

    // Fills the fields from the line.
    void Splits();
    // The next field from the read position.
    QString VolgendVeld();
    // The 1-based position of the next ";" at or after start, the line's
    // length + 1 when there is none, 0 when the line is shorter than start.
    int VolgendeScheiding(int start);

    // Field i (1-based); empty beyond the fields filled.
    QString Veld(int i) const { return i >= 1 && i <= velden_.size() ? velden_[i - 1] : QString(); }
    int AantalVelden() const { return int(velden_.size()); }
    // The line held more fields than the limit; the rest was dropped.
    bool TeVeelVelden() const { return teVeel_; }

private:
    QString regel_;
    int positie_ = 0;
    bool teVeel_ = false;
    QStringList velden_;  // the fields filled
};

// The message for a line with more fields than the limit.
QString TeVeelVeldenTekst();
