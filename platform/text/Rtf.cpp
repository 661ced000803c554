#include "platform/text/Rtf.h"

#include <QStringList>

#include <algorithm>
#include <vector>

namespace text {

namespace {

struct Kleur {
    int r = 0, g = 0, b = 0;
    QString Naam() const { return QStringLiteral("#%1%2%3").arg(r, 2, 16, QLatin1Char('0')).arg(g, 2, 16, QLatin1Char('0')).arg(b, 2, 16, QLatin1Char('0')); }
};

struct Opmaak {
    bool vet = false, schuin = false, onderstreept = false;
    int halvePunten = 0;  // 0: the default size
    int kleur = 0;        // index in the colour table; 0: the default
    bool overslaan = false;
    bool kleurTabel = false;
    int ucOverslaan = 1;
    bool operator==(const Opmaak& o) const {
        return vet == o.vet && schuin == o.schuin && onderstreept == o.onderstreept && halvePunten == o.halvePunten &&
               kleur == o.kleur;
    }
};

class Lezer {
public:
    Lezer(const QString& rtf, CodePage cp) : rtf_(rtf), cp_(cp) {}

    QString Html() {
        while (i_ < rtf_.size()) Stap();
        SluitRun();
        if (inAlinea_) html_ += QStringLiteral("</p>");
        return QStringLiteral("<html><body>") + html_ + QStringLiteral("</body></html>");
    }

private:
    void Stap() {
        const QChar c = rtf_[i_++];
        if (c == u'{') {
            stapel_.push_back(nu_);
            nu_.kleurTabel = false;
            return;
        }
        if (c == u'}') {
            if (!stapel_.empty()) {
                nu_ = stapel_.back();
                stapel_.pop_back();
            }
            return;
        }
        if (c == u'\\') {
            Besturing();
            return;
        }
        if (c == u'\r' || c == u'\n') return;
        if (nu_.kleurTabel) {
            if (c == u';') {
                kleuren_.push_back(kleurNu_);
                kleurNu_ = Kleur();
            }
            return;
        }
        Tekst(c);
    }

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
                if (cijfers++ < 9) getal = getal * 10 + (rtf_[i_].unicode() - u'0');
                heeftGetal = true;
                ++i_;
            }
            if (negatief) getal = -getal;
            if (i_ < rtf_.size() && rtf_[i_] == u' ') ++i_;
            Woord(woord, heeftGetal, int(getal));
            return;
        }
        ++i_;
        if (c == u'\'') {
            if (i_ + 2 > rtf_.size()) return;
            bool ok = false;
            const int byte = rtf_.mid(i_, 2).toInt(&ok, 16);
            i_ += 2;
            if (ok && !nu_.kleurTabel) Tekst(Decode(QByteArray(1, char(byte)), cp_).at(0));
            return;
        }
        if (c == u'*') {
            nu_.overslaan = true;
            return;
        }
        if (c == u'\\' || c == u'{' || c == u'}') Tekst(c);
        if (c == u'~') Tekst(QChar(0xA0));
    }

    void Woord(const QString& w, bool heeftGetal, int n) {
        static const QStringList bestemmingen{"fonttbl", "stylesheet", "info", "pict", "object", "header", "footer",
                                              "headerl", "headerr", "footerl", "footerr", "listtable", "listoverridetable",
                                              "filetbl", "revtbl", "rsidtbl", "generator", "xmlnstbl", "themedata"};
        if (bestemmingen.contains(w)) {
            nu_.overslaan = true;
        } else if (w == QLatin1String("ansicpg") && heeftGetal) {
            // The document says its own code page; the caller's is the fallback.
            if (n == 1250) cp_ = CodePage::Cp1250;
            if (n == 1252) cp_ = CodePage::Cp1252;
        } else if (w == QLatin1String("colortbl")) {
            nu_.kleurTabel = true;
            kleuren_.clear();
        } else if (nu_.kleurTabel) {
            const int v = std::clamp(n, 0, 255);
            if (w == QLatin1String("red")) kleurNu_.r = v;
            if (w == QLatin1String("green")) kleurNu_.g = v;
            if (w == QLatin1String("blue")) kleurNu_.b = v;
        } else if (w == QLatin1String("b")) {
            nu_.vet = !heeftGetal || n != 0;
        } else if (w == QLatin1String("i")) {
            nu_.schuin = !heeftGetal || n != 0;
        } else if (w == QLatin1String("ul")) {
            nu_.onderstreept = !heeftGetal || n != 0;
        } else if (w == QLatin1String("ulnone")) {
            nu_.onderstreept = false;
        } else if (w == QLatin1String("fs")) {
            nu_.halvePunten = std::clamp(n, 0, 400);
        } else if (w == QLatin1String("cf")) {
            nu_.kleur = std::max(0, n);
        } else if (w == QLatin1String("plain")) {
            const Opmaak o = nu_;
            nu_ = Opmaak();
            nu_.overslaan = o.overslaan;
            nu_.ucOverslaan = o.ucOverslaan;
        } else if (w == QLatin1String("par")) {
            SluitAlinea();
        } else if (w == QLatin1String("line")) {
            if (!nu_.overslaan) Ruw(QStringLiteral("<br/>"));
        } else if (w == QLatin1String("tab")) {
            Tekst(u'\t');
        } else if (w == QLatin1String("uc")) {
            nu_.ucOverslaan = std::clamp(n, 0, 8);
        } else if (w == QLatin1String("u")) {
            const int code = n < 0 ? n + 65536 : n;
            if (code > 0 && code < 65536) Tekst(QChar(char16_t(code)));
            // The stand-in characters that follow for readers without \u.
            for (int k = 0; k < nu_.ucOverslaan && i_ < rtf_.size(); ++k) {
                if (rtf_[i_] == u'\\' && i_ + 1 < rtf_.size() && rtf_[i_ + 1] == u'\'')
                    i_ += 4;
                else if (rtf_[i_] == u'{' || rtf_[i_] == u'}' || rtf_[i_] == u'\\')
                    break;
                else
                    ++i_;
            }
        }
    }

    void Tekst(QChar c) {
        if (nu_.overslaan || nu_.kleurTabel) return;
        if (!inAlinea_) {
            html_ += QStringLiteral("<p>");
            inAlinea_ = true;
        }
        if (!inRun_ || !(run_ == nu_)) {
            SluitRun();
            OpenRun();
        }
        switch (c.unicode()) {
        case u'<': html_ += QStringLiteral("&lt;"); break;
        case u'>': html_ += QStringLiteral("&gt;"); break;
        case u'&': html_ += QStringLiteral("&amp;"); break;
        case u'"': html_ += QStringLiteral("&quot;"); break;
        default:
            if (c.unicode() < 32 && c != u'\t') break;  // control characters are left out
            html_ += c;
        }
    }

    void Ruw(const QString& t) {
        if (!inAlinea_) {
            html_ += QStringLiteral("<p>");
            inAlinea_ = true;
        }
        html_ += t;
    }

    void OpenRun() {
        QStringList stijl;
        if (nu_.vet) stijl << QStringLiteral("font-weight:bold");
        if (nu_.schuin) stijl << QStringLiteral("font-style:italic");
        if (nu_.onderstreept) stijl << QStringLiteral("text-decoration:underline");
        if (nu_.halvePunten > 0) stijl << QStringLiteral("font-size:%1pt").arg(nu_.halvePunten / 2.0);
        if (nu_.kleur > 0 && nu_.kleur < int(kleuren_.size()))
            stijl << QStringLiteral("color:") + kleuren_[size_t(nu_.kleur)].Naam();
        html_ += QStringLiteral("<span style=\"") + stijl.join(u';') + QStringLiteral("\">");
        run_ = nu_;
        inRun_ = true;
    }

    void SluitRun() {
        if (!inRun_) return;
        html_ += QStringLiteral("</span>");
        inRun_ = false;
    }

    void SluitAlinea() {
        if (nu_.overslaan) return;
        SluitRun();
        html_ += inAlinea_ ? QStringLiteral("</p>") : QStringLiteral("<p></p>");
        inAlinea_ = false;
    }

    const QString& rtf_;
    CodePage cp_;
    qsizetype i_ = 0;
    Opmaak nu_;
    Opmaak run_;
    bool inRun_ = false;
    bool inAlinea_ = false;
    std::vector<Opmaak> stapel_;
    std::vector<Kleur> kleuren_;
    Kleur kleurNu_;
    QString html_;
};

}  // namespace

bool IsRtf(const QString& tekst) { return tekst.trimmed().startsWith(QLatin1String("{\\rtf")); }

QString RtfNaarHtml(const QString& rtf, CodePage codePage) { return Lezer(rtf, codePage).Html(); }

}  // namespace text
