/*
 * Keeps the edition the program runs as and brings the shared number separators in line whenever
 * it is set.
 */
#include "core/EditionType.h"

#include "platform/text/FormatSettings.h"

namespace core {

namespace {
Edition& Huidige() {
    // Counts as NL until SetCurrentEdition is called.
    static Edition edition = Edition::NL;
    return edition;
}
}  // namespace

Edition CurrentEdition() { return Huidige(); }
void SetCurrentEdition(Edition edition) {
    Huidige() = edition;
    // Starts from the current settings, so the other formats keep their values.
    text::FormatSettings fs = text::GetFormatSettings();
    fs.decimalSeparator = EditionDecimalSeparator(edition);
    fs.thousandSeparator = fs.decimalSeparator == u'.' ? u',' : u'.';
    text::SetFormatSettings(fs);
}

}  // namespace core
