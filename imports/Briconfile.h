#pragma once

// The Bricon clock export (".rdo"): a text file marked up with tags, read
// line by line. Each pigeon block gives one pigeon record, each timer block
// one timer record; both lists are kept sorted and without duplicates.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <vector>

#include "imports/Csvrec.h"
#include "platform/text/CodePage.h"

// A timer record: "FlightID;basketing date".
class TBriconVluchtRecord : public TCsvRec {
public:
    explicit TBriconVluchtRecord(const QString& tekst) : TCsvRec(tekst) {}
    QString VluchtID() const { return Veld(1); }
    QString Inkorfdatum() const { return Veld(2); }
};

// A pigeon record: "FlightID;Evaluation;Time;ID;FedBand;Position1;..;Position4".
class TBriconDuifRecord : public TCsvRec {
public:
    explicit TBriconDuifRecord(const QString& tekst);
    QString VluchtID() const { return Veld(1); }
    QString Evaluatie() const { return Veld(2); }
    QString Tijd() const { return Veld(3); }
    QString FedBand() const { return Veld(5); }
    QString Positie1() const { return Veld(6); }
    QString Positie2() const { return Veld(7); }
    QString Positie3() const { return Veld(8); }
    QString Positie4() const { return Veld(9); }
    QString KlokJaar() const { return Tijd().mid(0, 4); }
    QString KlokMaand() const { return Tijd().mid(5, 2); }
    QString KlokDag() const { return Tijd().mid(8, 2); }
    QString KlokUur() const { return Tijd().mid(11, 2); }
    QString KlokMinuut() const { return Tijd().mid(14, 2); }
    QString KlokSeconde() const { return Tijd().mid(17, 2); }
    QString Land() const { return FedBandDeel(1); }
    QString Organ() const { return FedBandDeel(2); }
    QString Jaar() const { return FedBandDeel(3); }
    QString Ring() const { return FedBandDeel(4); }
    QString Geslacht() const { return FedBandDeel(5); }
    // Part 1 to 5 of FedBand: country, organisation, year, ring, sex.
    QString FedBandDeel(int deel) const { return deel >= 1 && deel <= 5 ? delen_[size_t(deel - 1)] : QString(); }
    // FedBand of the form country-year-ring+sex whose ring goes on past its
    // seven characters (a digit or more than one character after them): the
    // ring part holds only its first seven.
    bool RingAfgekapt() const { return ringAfgekapt_; }

private:
    std::array<QString, 5> delen_;  // FedBand split once
    bool ringAfgekapt_ = false;
};

class TBriconFile {
public:
    TBriconFile() = default;

    // Reads the file (its full path). A missing file says so ("Bestand " +
    // name + " niet gevonden") and leaves both lists empty; one that cannot
    // be read says why.
    void Lees(const QString& bestandsnaam, text::CodePage codePage = text::CodePage::Cp1252);
    // The same over the file's bytes.
    void LeesInhoud(const QByteArray& bytes, text::CodePage codePage = text::CodePage::Cp1252);

    const QStringList& Duiven() const { return duiven_; }
    const QStringList& Timers() const { return timers_; }
    // "0000" until a Time beginning with "20" is read.
    const QString& Seizoen() const { return seizoen_; }
    const QString& Bestandsnaam() const { return bestandsnaam_; }

    // On the current line, tags compared without regard to case.
    bool HeeftTag(const QString& naam) const;
    QString TagWaarde(const QString& naam) const;

private:
    struct Tag {
        QString open, sluit;  // "<NAME>" and "</NAME>", upper-cased
    };
    static Tag MaakTag(const QString& naam);
    bool Heeft(const Tag& tag) const { return regelHoog_.contains(tag.open); }
    QString Waarde(const Tag& tag) const;

    QString bestandsnaam_;
    QString regel_;       // the current line
    QString regelHoog_;   // the same with a to z upper-cased
    QStringList duiven_;
    QStringList timers_;
    QString seizoen_ = QStringLiteral("0000");
};

// The comparison of the sorted lists: locale-aware without regard to case;
// texts that differ only in case are the same record.
int BriconVergelijk(const QString& a, const QString& b);
