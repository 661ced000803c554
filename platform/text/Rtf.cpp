/*
 * Turns RTF text into HTML in one pass. A cursor moves through the input while the current
 * formatting is saved at each opening brace and put back at the closing one, so whatever a group
 * sets, skipping included, ends with that group. Visible characters collect in a paragraph buffer,
 * wrapped in styled spans, and finished paragraphs move on to the result. The font and colour
 * tables are filled as they pass and looked up later, so they have to come before the text that
 * uses them.
 */
#include "platform/text/Rtf.h"

#include <QStringList>

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

namespace text {

namespace {

struct Kleur {
    int r = 0, g = 0, b = 0;
    // Two hexadecimal digits for each part, padded with a zero: 255, 0, 10 gives "#ff000a".
    QString Naam() const { return QStringLiteral("#%1%2%3").arg(r, 2, 16, QLatin1Char('0')).arg(g, 2, 16, QLatin1Char('0')).arg(b, 2, 16, QLatin1Char('0')); }
};

enum class Uitlijning { Links, Midden, Rechts, Uitgevuld };

// The complete state of an RTF group, copied at its braces. Besides the look of the text it says
// whether the group is skipped or is a table.
struct Opmaak {
    bool vet = false, schuin = false, onderstreept = false;
    int halvePunten = 0;  // 0: the default size
    int kleur = 0;        // index in the colour table; 0: the default
    int font = -1;        // number in the font table; -1: the default font
    bool overslaan = false;
    bool kleurTabel = false;
    bool fontTabel = false;
    int ucOverslaan = 1;
    Uitlijning uitlijning = Uitlijning::Links;
    // Compares just the fields that OpenRun turns into a style. A change of font number or
    // alignment thus starts no new span.
    bool operator==(const Opmaak& o) const {
        return vet == o.vet && schuin == o.schuin && onderstreept == o.onderstreept && halvePunten == o.halvePunten &&
               kleur == o.kleur;
    }
};

// What the font table says of a font's bytes.
struct Font {
    int charset = 1;             // 1: the document's own code page
    std::optional<CodePage> cp;  // \cpgN, when the font names one
};

// The code page of a font's character set: Western, Central European,
// Cyrillic, Greek, Turkish, Baltic. Others read in the document's.
std::optional<CodePage> CodePageVanCharset(int charset) {
    switch (charset) {
    case 0: return CodePage::Cp1252;
    case 238: return CodePage::Cp1250;
    case 204: return CodePage::Cp1251;
    case 161: return CodePage::Cp1253;
    case 162: return CodePage::Cp1254;
    case 186: return CodePage::Cp1257;
    default: return std::nullopt;
    }
}

constexpr int kSymboolCharset = 2;

// Control words that stand for one character.
char16_t TekenVanWoord(const QString& w) {
    static const std::map<QString, char16_t> tekens{
        {QStringLiteral("lquote"), 0x2018},    {QStringLiteral("rquote"), 0x2019},  {QStringLiteral("ldblquote"), 0x201C},
        {QStringLiteral("rdblquote"), 0x201D}, {QStringLiteral("endash"), 0x2013},  {QStringLiteral("emdash"), 0x2014},
        {QStringLiteral("bullet"), 0x2022},    {QStringLiteral("enspace"), 0x2002}, {QStringLiteral("emspace"), 0x2003},
        {QStringLiteral("qmspace"), 0x2005},   {QStringLiteral("zwj"), 0x200D},     {QStringLiteral("zwnj"), 0x200C},
        {QStringLiteral("zwbo"), 0x200B},      {QStringLiteral("zwnbo"), 0x2060},   {QStringLiteral("ltrmark"), 0x200E},
        {QStringLiteral("rtlmark"), 0x200F},   {QStringLiteral("tab"), u'\t'},      {QStringLiteral("cell"), u'\t'},
    };
    const auto it = tekens.find(w);
    // The null character means no match and lets Woord go on to its next test.
    return it == tekens.end() ? 0 : it->second;
}

class Lezer {
public:
    // Keeps a reference to the text, which must outlive the reader.
    Lezer(const QString& rtf, CodePage cp) : rtf_(rtf), cp_(cp) {}

    QString Html() {
        while (i_ < rtf_.size()) Stap();
        // Writes text that no \par closed. After a final \par the flag is off, so no empty
        // paragraph is added.
        if (inAlinea_) SchrijfAlinea();
        // Every blank and tab of RTF text is text: runs of them and tabs
        // keep their width where HTML would fold them into one blank.
        return QStringLiteral("<html><body style=\"white-space:pre-wrap\">") + html_ + QStringLiteral("</body></html>");
    }

private:
    // Takes at least one character per call, which is what ends the loop in Html.
    void Stap() {
        const QChar c = rtf_[i_++];
        if (c == u'{') {
            stapel_.push_back(nu_);
            nu_.kleurTabel = false;
            return;
        }
        if (c == u'}') {
            // A closing brace without a partner is ignored and the formatting stays as it is.
            if (!stapel_.empty()) {
                // No span is closed here; Tekst sees the difference when the next character
                // arrives.
                nu_ = stapel_.back();
                stapel_.pop_back();
            }
            return;
        }
        if (c == u'\\') {
            Besturing();
            return;
        }
        // Line ends in the source are layout of the file; paragraphs come from control words.
        if (c == u'\r' || c == u'\n') return;
        if (nu_.kleurTabel) {
            // A semicolon ends an entry, even one without colours. In
            // "\colortbl;\red255\green0\blue0;" the first is entry 0, the default, and red becomes
            // entry 1, the one \cf1 picks.
            if (c == u';') {
                kleuren_.push_back(kleurNu_);
                kleurNu_ = Kleur();
            }
            return;
        }
        Tekst(c);
    }

    // Starts just past the backslash. An ASCII letter opens a control word with an optional
    // number; anything else is a symbol of one character.
    void Besturing() {
        if (i_ >= rtf_.size()) return;
        const QChar c = rtf_[i_];
        if (c.isLetter() && c.unicode() < 128) {
            QString woord;
            while (i_ < rtf_.size() && rtf_[i_].unicode() < 128 && rtf_[i_].isLetter() && woord.size() < 32) woord += rtf_[i_++];
            bool heeftGetal = false;
            bool negatief = false;
            qint64 getal = 0;
            if (i_ < rtf_.size() && rtf_[i_] == u'-') {
                negatief = true;
                ++i_;
            }
            int cijfers = 0;
            while (i_ < rtf_.size() && rtf_[i_].isDigit() && rtf_[i_].unicode() < 128) {
                // Digits after the ninth are read but not counted, so the number fits an int.
                if (cijfers++ < 9) getal = getal * 10 + (rtf_[i_].unicode() - u'0');
                heeftGetal = true;
                ++i_;
            }
            if (negatief) getal = -getal;
            // One blank ends the word and belongs to it; a second blank is text.
            if (i_ < rtf_.size() && rtf_[i_] == u' ') ++i_;
            Woord(woord, heeftGetal, int(getal));
            return;
        }
        ++i_;
        switch (c.unicode()) {
        case u'\'': {
            if (i_ + 2 > rtf_.size()) return;
            bool ok = false;
            const int byte = rtf_.mid(i_, 2).toInt(&ok, 16);
            i_ += 2;
            // A pair that is not hexadecimal has been passed by now and shows nothing.
            if (ok && !nu_.kleurTabel) Tekst(Byte(byte));
            return;
        }
        // Marks a destination that readers may ignore; the rest of the group is skipped.
        case u'*': nu_.overslaan = true; return;
        case u'\\': case u'{': case u'}': Tekst(c); return;
        case u'~': Tekst(QChar(0x00A0)); return;   // no-break space
        case u'_': Tekst(QChar(0x2011)); return;   // no-break hyphen
        case u'-': Tekst(QChar(0x00AD)); return;   // optional hyphen
        case u'\r': case u'\n': SluitAlinea(); return;   // a backslash before a line end is \par
        default: return;                            // \| \: and the like: nothing to show
        }
    }

    void Woord(const QString& w, bool heeftGetal, int n) {
        static const QStringList bestemmingen{"stylesheet", "info", "pict", "object", "header", "footer",
                                              "headerl", "headerr", "headerf", "footerl", "footerr", "footerf",
                                              "listtable", "listoverridetable", "filetbl", "revtbl", "rsidtbl",
                                              "generator", "xmlnstbl", "themedata", "colorschememapping",
                                              "latentstyles", "datastore", "nonshppict", "fldinst", "footnote",
                                              "annotation", "atnid", "atnauthor"};
        // Tested before everything else, in skipped groups too: the raw bytes may contain braces,
        // which would upset the stack of groups.
        if (w == QLatin1String("bin")) {
            // Raw bytes of a picture or object: passed over whole.
            if (heeftGetal && n > 0) i_ = std::min<qsizetype>(rtf_.size(), i_ + n);
            return;
        }
        // Inside the font table \f names the entry being described instead of choosing a font.
        // Nested groups inherit the flag, so entries in braces of their own come here as well.
        if (nu_.fontTabel) {
            Fontwoord(w, heeftGetal, n);
            return;
        }
        if (bestemmingen.contains(w)) {
            nu_.overslaan = true;
        } else if (w == QLatin1String("fonttbl")) {
            nu_.fontTabel = true;
            nu_.overslaan = true;   // the fonts' names are not text
        } else if (w == QLatin1String("ansicpg") && heeftGetal) {
            // The document says its own code page; the caller's is the fallback.
            if (const auto cp = CodePageVanNummer(n)) cp_ = *cp;
        } else if (w == QLatin1String("deff") && heeftGetal) {
            deff_ = n;
        } else if (w == QLatin1String("colortbl")) {
            nu_.kleurTabel = true;
            // A later colour table replaces the earlier one instead of adding to it.
            kleuren_.clear();
        } else if (nu_.kleurTabel) {
            // Keeps each part within the two hexadecimal digits that Naam writes.
            const int v = std::clamp(n, 0, 255);
            if (w == QLatin1String("red")) kleurNu_.r = v;
            if (w == QLatin1String("green")) kleurNu_.g = v;
            if (w == QLatin1String("blue")) kleurNu_.b = v;
        } else if (const char16_t teken = TekenVanWoord(w)) {
            Tekst(QChar(teken));
        } else if (w == QLatin1String("f") && heeftGetal) {
            nu_.font = n;
        } else if (w == QLatin1String("b")) {
            // A bare \b or \b1 turns bold on, \b0 turns it off; italic and underline work alike.
            nu_.vet = !heeftGetal || n != 0;
        } else if (w == QLatin1String("i")) {
            nu_.schuin = !heeftGetal || n != 0;
        } else if (w == QLatin1String("ul")) {
            nu_.onderstreept = !heeftGetal || n != 0;
        } else if (w == QLatin1String("ulnone")) {
            nu_.onderstreept = false;
        } else if (w == QLatin1String("fs")) {
            // Counted in half points, so \fs24 is 12 points; without a number it returns to the
            // default size.
            nu_.halvePunten = std::clamp(n, 0, 400);
        } else if (w == QLatin1String("cf")) {
            nu_.kleur = std::max(0, n);
        } else if (w == QLatin1String("plain")) {
            const Opmaak o = nu_;
            nu_ = Opmaak();
            nu_.overslaan = o.overslaan;
            nu_.ucOverslaan = o.ucOverslaan;
            nu_.uitlijning = o.uitlijning;
        } else if (w == QLatin1String("pard")) {
            nu_.uitlijning = Uitlijning::Links;
        } else if (w == QLatin1String("ql")) {
            nu_.uitlijning = Uitlijning::Links;
        } else if (w == QLatin1String("qc")) {
            nu_.uitlijning = Uitlijning::Midden;
        } else if (w == QLatin1String("qr")) {
            nu_.uitlijning = Uitlijning::Rechts;
        } else if (w == QLatin1String("qj")) {
            nu_.uitlijning = Uitlijning::Uitgevuld;
        } else if (w == QLatin1String("par") || w == QLatin1String("row") || w == QLatin1String("page") ||
                   w == QLatin1String("sect")) {
            // A table row ends up as one paragraph, its cells set apart by the tabs that \cell
            // gives.
            SluitAlinea();
        } else if (w == QLatin1String("line")) {
            // Checked here because Ruw, unlike Tekst, does not look at the skip flag.
            if (!nu_.overslaan) Ruw(QStringLiteral("<br/>"));
        } else if (w == QLatin1String("uc")) {
            nu_.ucOverslaan = std::clamp(n, 0, 8);
        } else if (w == QLatin1String("u")) {
            // RTF writes the number as a signed 16-bit value: -3913 stands for 61623. A character
            // beyond 16 bits arrives as two of these words, whose halves are appended one after
            // the other.
            const int code = n < 0 ? n + 65536 : n;
            if (code > 0 && code < 65536) Tekst(QChar(char16_t(code)));
            SlaPlaatsvervangerOver();
        }
    }

    // The stand-in that follows \uN for readers without Unicode: \uc
    // characters, a \'hh counting as one; a group or control word ends it.
    void SlaPlaatsvervangerOver() {
        for (int k = 0; k < nu_.ucOverslaan && i_ < rtf_.size(); ++k) {
            if (rtf_[i_] == u'\\' && i_ + 1 < rtf_.size() && rtf_[i_ + 1] == u'\'')
                i_ = std::min<qsizetype>(rtf_.size(), i_ + 4);
            else if (rtf_[i_] == u'{' || rtf_[i_] == u'}' || rtf_[i_] == u'\\')
                break;
            else
                ++i_;
        }
    }

    // The charset and code page go to the entry last named by \f, so \f has to come first in each
    // entry.
    void Fontwoord(const QString& w, bool heeftGetal, int n) {
        if (!heeftGetal) return;
        if (w == QLatin1String("f")) fontNu_ = n;
        if (w == QLatin1String("fcharset")) fonts_[fontNu_].charset = n;
        if (w == QLatin1String("cpg")) fonts_[fontNu_].cp = CodePageVanNummer(n);
    }

    // A byte of the text in the code page of the current font.
    QChar Byte(int byte) {
        // Text without a font number uses the one from \deff, or 0 when there was none. A font
        // missing from the table reads in the document's code page.
        const auto it = fonts_.find(nu_.font >= 0 ? nu_.font : deff_);
        CodePage cp = cp_;
        if (it != fonts_.end()) {
            // The font's own code page goes before its character set, and that before the
            // document's; the bullet is settled ahead of all three.
            if (it->second.charset == kSymboolCharset && byte == 0xB7) return QChar(0x2022);   // the list bullet
            if (it->second.cp)
                cp = *it->second.cp;
            else if (const auto vanSet = CodePageVanCharset(it->second.charset))
                cp = *vanSet;
        }
        // Each byte is decoded by itself, and at(0) needs at least one character back.
        return Decode(QByteArray(1, char(byte)), cp).at(0);
    }

    void Tekst(QChar c) {
        if (nu_.overslaan || nu_.kleurTabel) return;
        inAlinea_ = true;
        // Spans open only when a character arrives, so formatting switched on and off with nothing
        // between leaves no empty span.
        if (!inRun_ || !(run_ == nu_)) {
            SluitRun();
            OpenRun();
        }
        switch (c.unicode()) {
        case u'<': alinea_ += QStringLiteral("&lt;"); break;
        case u'>': alinea_ += QStringLiteral("&gt;"); break;
        case u'&': alinea_ += QStringLiteral("&amp;"); break;
        case u'"': alinea_ += QStringLiteral("&quot;"); break;
        default:
            if (c.unicode() < 32 && c != u'\t') break;  // control characters are left out
            alinea_ += c;
        }
    }

    // Adds markup without escaping, so it is meant for fixed tags and not for text from the
    // document.
    void Ruw(const QString& t) {
        inAlinea_ = true;
        alinea_ += t;
    }

    void OpenRun() {
        QStringList stijl;
        if (nu_.vet) stijl << QStringLiteral("font-weight:bold");
        if (nu_.schuin) stijl << QStringLiteral("font-style:italic");
        if (nu_.onderstreept) stijl << QStringLiteral("text-decoration:underline");
        // Halves are kept: 25 gives 12.5pt.
        if (nu_.halvePunten > 0) stijl << QStringLiteral("font-size:%1pt").arg(nu_.halvePunten / 2.0);
        // Index 0 or one outside the table gives no colour style, and the text keeps the default
        // colour.
        if (nu_.kleur > 0 && nu_.kleur < int(kleuren_.size()))
            stijl << QStringLiteral("color:") + kleuren_[size_t(nu_.kleur)].Naam();
        // Written even when the style is empty, so that SluitRun has a tag to close for each run.
        alinea_ += QStringLiteral("<span style=\"") + stijl.join(u';') + QStringLiteral("\">");
        run_ = nu_;
        inRun_ = true;
    }

    void SluitRun() {
        if (!inRun_) return;
        alinea_ += QStringLiteral("</span>");
        inRun_ = false;
    }

    // A paragraph takes the alignment in force where it ends.
    void SchrijfAlinea() {
        // The span has to close before the paragraph does; the next character then opens a new one
        // in the new paragraph.
        SluitRun();
        switch (nu_.uitlijning) {
        case Uitlijning::Links: html_ += QStringLiteral("<p>"); break;
        case Uitlijning::Midden: html_ += QStringLiteral("<p align=\"center\">"); break;
        case Uitlijning::Rechts: html_ += QStringLiteral("<p align=\"right\">"); break;
        case Uitlijning::Uitgevuld: html_ += QStringLiteral("<p align=\"justify\">"); break;
        }
        html_ += alinea_;
        html_ += QStringLiteral("</p>");
        alinea_.clear();
        inAlinea_ = false;
    }

    void SluitAlinea() {
        // A \par in a skipped header or footnote must not cut the surrounding paragraph in two.
        // Otherwise a paragraph is written even when empty, which keeps blank lines.
        if (nu_.overslaan) return;
        SchrijfAlinea();
    }

    const QString& rtf_;
    CodePage cp_;
    qsizetype i_ = 0;
    Opmaak nu_;
    // The formatting of the open span; it has meaning only while inRun_ is true.
    Opmaak run_;
    bool inRun_ = false;
    bool inAlinea_ = false;
    std::vector<Opmaak> stapel_;
    std::vector<Kleur> kleuren_;
    Kleur kleurNu_;
    std::map<int, Font> fonts_;
    int fontNu_ = 0;   // the font the font table describes
    int deff_ = 0;
    QString alinea_;   // the paragraph being read
    QString html_;
};

}  // namespace

// Blanks before the opening brace are allowed, but the letters must be lower case.
bool IsRtf(const QString& tekst) { return tekst.trimmed().startsWith(QLatin1String("{\\rtf")); }

QString RtfNaarHtml(const QString& rtf, CodePage codePage) { return Lezer(rtf, codePage).Html(); }

}  // namespace text
