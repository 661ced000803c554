#pragma once

// What the printing code takes from the owner and user settings: the
// owner's name and address for the page header, and the print font and
// lines between rows that the owner settings form holds. The main program
// points both at their owners at start-up; until then built-in stand-ins
// (an empty owner, "Normaal" without lines) serve.

#include <QString>
#include <functional>

namespace core {

// The owner block of a list's page header.
struct OwnerBlock {
    QString naam;   // the owner's name (main window's owner name)
    // Fields of the owner record of "Eigenaar.db".
    QString adres;
    QString postCode;
    QString woonplaats;
    QString city;
    QString telefoonnr1;
    QString telefoonnr2;
    QString faxnr;
    QString email;    // the two extra lines of the owner settings
    QString extra2;
    bool engels = false;   // the English edition lays the block out its own way
};

using OwnerBlockSource = std::function<OwnerBlock()>;
// Where page headers take the owner block from, read anew for every page.
void SetOwnerBlockSource(OwnerBlockSource source);
OwnerBlock CurrentOwnerBlock();

// The print font choice and the lines between list rows. The owner
// settings form implements this; the print dialog shows and changes the
// same values through it.
class PrintPreferences {
public:
    virtual ~PrintPreferences() = default;
    virtual int GetLettertype() const = 0;   // 0 "Normaal", 1 "Groot"
    virtual void SetLettertype(int index) = 0;
    virtual bool GetTussenlijnen() const = 0;
    virtual void SetTussenlijnen(bool on) = 0;
    // Writes the owner settings to the settings store; may throw when a
    // value on the owner form cannot be converted.
    virtual void SaveInstellingen() = 0;

    // "Orator10 BT" for "Groot", otherwise "Courier New".
    QString GetPrintFont() const;
};

// Held in memory only.
class MemoryPrintPreferences : public PrintPreferences {
public:
    int GetLettertype() const override { return lettertype; }
    void SetLettertype(int index) override { lettertype = index; }
    bool GetTussenlijnen() const override { return tussenlijnen; }
    void SetTussenlijnen(bool on) override { tussenlijnen = on; }
    void SaveInstellingen() override { ++saves; }

    int lettertype = 0;
    bool tussenlijnen = false;
    int saves = 0;
};

// The preferences in force; nullptr puts the built-in stand-in back.
PrintPreferences& UserPrintPreferences();
void SetUserPrintPreferences(PrintPreferences* preferences);

}  // namespace core
