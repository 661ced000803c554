/*
 * Turns the raw bytes of a fixed-column export into lines, cuts fields out of them by column, and
 * converts those fields to numbers, dates and remark text. A date goes from Veld to DosDatum,
 * which reads each part with HeelGetal after DosJaar has put the year through the year rule. No
 * state is kept between calls, and input that cannot be read comes back as an empty string,
 * nullopt or 0.
 */
#include "legacy/DosVelden.h"

#include "core/Hulpfuncties.h"
#include "platform/text/CodePage.h"

namespace legacy {

QStringList DosRegels(const QByteArray& bytes) {
    // The mark is looked for in the raw bytes, before any decoding, so the cut does not depend on
    // how the code page maps 0x1A.
    const qsizetype eof = bytes.indexOf('\x1a');
    const QString tekst = text::Decode(eof < 0 ? bytes : bytes.left(eof), text::CodePage::Cp850);
    QStringList regels;
    qsizetype begin = 0;
    const qsizetype n = tekst.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = tekst[i];
        if (c != u'\r' && c != u'\n') continue;
        regels << tekst.mid(begin, i - begin);
        // Stepping over the LF of a CR LF pair keeps it from giving an extra empty line; CR CR
        // still gives one.
        if (c == u'\r' && i + 1 < n && tekst[i + 1] == u'\n') ++i;
        begin = i + 1;
    }
    if (begin < n) regels << tekst.mid(begin);
    return regels;
}

QString Veld(QStringView regel, int van, int lengte) {
    if (van < 1 || lengte <= 0 || van > regel.size()) return {};
    return regel.mid(van - 1, lengte).toString();
}

std::optional<qint64> HeelGetal(QStringView veld) {
    qsizetype i = 0;
    while (i < veld.size() && veld[i] == u' ') ++i;
    bool negatief = false;
    if (i < veld.size() && (veld[i] == u'-' || veld[i] == u'+')) negatief = veld[i++] == u'-';
    const qsizetype cijfersVan = i;
    qint64 waarde = 0;
    for (; i < veld.size(); ++i) {
        const QChar c = veld[i];
        if (c < u'0' || c > u'9') return std::nullopt;
        // Leading zeros count towards the fifteen digits, and with this bound waarde stays far
        // below the limit of qint64.
        if (i - cijfersVan >= 15) return std::nullopt;  // beyond any field of these files
        waarde = waarde * 10 + (c.unicode() - u'0');
    }
    if (i == cijfersVan) return std::nullopt;
    return negatief ? -waarde : waarde;
}

double GetalRegel(QStringView veld) {
    qsizetype i = 0;
    while (i < veld.size() && veld[i] == u' ') ++i;
    const qsizetype begin = i;
    if (i < veld.size() && (veld[i] == u'-' || veld[i] == u'+')) ++i;
    qsizetype cijfers = 0;
    while (i < veld.size() && veld[i].isDigit() && veld[i].unicode() < 128) ++i, ++cijfers;
    if (i < veld.size() && veld[i] == u'.') {
        ++i;
        while (i < veld.size() && veld[i].unicode() >= u'0' && veld[i].unicode() <= u'9') ++i, ++cijfers;
    }
    // A lone sign or point holds no digit and gives 0; "12.5kg" gives 12.5.
    if (cijfers == 0) return 0;
    bool ok = false;
    const double d = veld.mid(begin, i - begin).toString().toDouble(&ok);
    return ok ? d : 0;
}

QString DosJaar(QStringView veld) { return core::NormalizeJaar(veld.toString()); }

std::optional<QDate> DosDatum(QStringView dag, QStringView maand, QStringView jaar) {
    const auto d = HeelGetal(dag);
    const auto m = HeelGetal(maand);
    const auto j = HeelGetal(DosJaar(jaar));
    if (!d || !m || !j) return std::nullopt;
    // The ranges are tested before the values are narrowed to int; isValid then turns down days
    // such as 31 April.
    if (*d < 1 || *d > 31 || *m < 1 || *m > 12 || *j < 1 || *j > 9999) return std::nullopt;
    const QDate datum{int(*j), int(*m), int(*d)};
    if (!datum.isValid()) return std::nullopt;
    return datum;
}

std::optional<QDate> DatumDDMMYY(QStringView regel, int van) {
    return DosDatum(Veld(regel, van, 2), Veld(regel, van + 2, 2), Veld(regel, van + 4, 2));
}

std::optional<QDate> DatumYYMMDD(QStringView regel, int van) {
    return DosDatum(Veld(regel, van + 4, 2), Veld(regel, van + 2, 2), Veld(regel, van, 2));
}

QString VoegOpmerkingenSamen(const QStringList& regels) {
    QString tekst = regels.join(u'\r');
    while (!tekst.isEmpty() && tekst.back().unicode() <= 32) tekst.chop(1);
    return tekst;
}

bool LegeRegel(QStringView regel) {
    for (QChar c : regel)
        if (c.unicode() > 32) return false;
    return true;
}

}  // namespace legacy
