/*
 * Keeps the owner block source and the preferences pointer in function-local statics, which exist
 * from their first use, even during another file's static initialisation; with no source set the
 * block is empty, and a null pointer selects the built-in preferences.
 */
#include "core/PrintSettings.h"

namespace core {

namespace {
OwnerBlockSource& Source() {
    static OwnerBlockSource source;
    return source;
}
PrintPreferences*& Current() {
    static PrintPreferences* current = nullptr;
    return current;
}
}  // namespace

void SetOwnerBlockSource(OwnerBlockSource source) { Source() = std::move(source); }

OwnerBlock CurrentOwnerBlock() { return Source() ? Source()() : OwnerBlock{}; }

QString PrintPreferences::GetPrintFont() const {
    return GetLettertype() == 1 ? QStringLiteral("Orator10 BT") : QStringLiteral("Courier New");
}

PrintPreferences& UserPrintPreferences() {
    static MemoryPrintPreferences builtIn;
    return Current() ? *Current() : builtIn;
}

void SetUserPrintPreferences(PrintPreferences* preferences) { Current() = preferences; }

}  // namespace core
