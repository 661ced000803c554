/*
 * Passes messages to the installed service, or to the log when there is none. The service is one
 * shared pointer that is not owned here, so it must stay alive while installed. A recorder
 * installs itself on construction and restores its predecessor at the end, so recorders must be
 * destroyed in reverse order.
 */
#include "core/Melding.h"

#include <QDebug>
#include <utility>

namespace core {

namespace {

Meldingen*& Dienst() {
    static Meldingen* dienst = nullptr;
    return dienst;
}

// Tests the buttons in a fixed order, not by value: KnopJa with KnopNee gives mrYes, and no known
// button gives mrCancel.
int EersteKnop(int knoppen) {
    if (knoppen & KnopOk) return mrOk;
    if (knoppen & KnopJa) return mrYes;
    if (knoppen & KnopNee) return mrNo;
    return mrCancel;
}

}  // namespace

Meldingen* SetMeldingen(Meldingen* meldingen) { return std::exchange(Dienst(), meldingen); }

int MessageBox(const QString& tekst, const QString& titel, Icoon icoon, int knoppen) {
    if (Meldingen* m = Dienst()) return m->MessageBox(tekst, titel, icoon, knoppen);
    qWarning().noquote() << titel << ":" << tekst;
    return EersteKnop(knoppen);
}

void ShowMessage(const QString& tekst) {
    if (Meldingen* m = Dienst()) return m->ShowMessage(tekst);
    qWarning().noquote() << tekst;
}

void ToonWaarschuwing(const QString& tekst) { MessageBox(tekst, QStringLiteral("Veldrinax"), Icoon::Stop, KnopOk); }

MeldingOpname::MeldingOpname() : vorige_(SetMeldingen(this)) {}

MeldingOpname::~MeldingOpname() { SetMeldingen(vorige_); }

QStringList MeldingOpname::Teksten() const {
    QStringList out;
    for (const auto& m : lijst_) out << m.tekst;
    return out;
}

int MeldingOpname::MessageBox(const QString& tekst, const QString& titel, Icoon icoon, int knoppen) {
    lijst_.push_back({tekst, titel, icoon, knoppen, false});
    // Each queued answer is used once; after the last one the first button counts again.
    if (antwoorden_.empty()) return EersteKnop(knoppen);
    const int a = antwoorden_.front();
    antwoorden_.erase(antwoorden_.begin());
    return a;
}

void MeldingOpname::ShowMessage(const QString& tekst) { lijst_.push_back({tekst, QString(), Icoon::Geen, KnopOk, true}); }

}  // namespace core
