/*
 * Cuts a line into fields at each ";", moving a 1-based read position from separator to separator
 * until the line or the field limit runs out.
 */
#include "imports/Csvrec.h"

#include "imports/Velden.h"

TCsvRec::TCsvRec(const QString& regel) : regel_(regel) { Splits(); }

void TCsvRec::Splits() {
    velden_.clear();
    positie_ = 0;
    teVeel_ = false;
    regel_ = imports::ZonderSlotspaties(regel_);
    for (int i = 1; i <= kMaxVelden; ++i) {
        // "a;b" stops after two fields, with the position at 4 and the length 3. "a;" gives two as
        // well, the second empty, and an empty line gives one empty field.
        if (regel_.size() < positie_) break;
        velden_ << VolgendVeld();
    }
    if (positie_ < regel_.size()) teVeel_ = true;
}

QString TCsvRec::VolgendVeld() {
    const int start = positie_ + 1;
    const int s = VolgendeScheiding(start);
    QString veld;
    if (s > start) veld = regel_.mid(start - 1, s - start);
    positie_ = s == 0 ? 9999 : s;
    return imports::ZonderSlotspaties(veld);
}

int TCsvRec::VolgendeScheiding(int start) {
    regel_ = imports::ZonderSlotspaties(regel_);
    if (regel_.size() < start) return 0;
    const qsizetype p = regel_.indexOf(u';', start - 1);
    return p < 0 ? int(regel_.size()) + 1 : int(p) + 1;
}

QString TeVeelVeldenTekst() {
    return QStringLiteral("Foutmelding: maximum aantal velden van %1 is bereikt!").arg(TCsvRec::kMaxVelden);
}
