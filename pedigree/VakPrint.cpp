/*
 * Draws one pedigree box on a canvas, with its measures given in millimetres and turned into
 * device pixels. Teken works from back to front: connectors, shadow, filled frame, ring line, then
 * as much content as the height allows. A running vertical position passes from line to line, so
 * each block starts where the one before it ended. Photos and connectors go through callbacks that
 * the layout sets beforehand, and a box can also append its bird's notes to a shared list.
 */
#include "pedigree/VakPrint.h"

#include <algorithm>

#include "pedigree/Inteelt.h"
#include "platform/print/Canvas.h"

namespace pedigree {

double VakBreedteMm(Layout l) {
    switch (l) {
    case Layout::Gen3: return 49;
    case Layout::Gen6:
    case Layout::Gen7: return 32;
    default: return 42;
    }
}

double SchaduwMm(Layout l) {
    switch (l) {
    case Layout::Gen3: return 1.9;
    case Layout::Gen5:
    case Layout::Verticaal: return 1.3;
    case Layout::Gen6:
    case Layout::Gen7: return 1.1;
    default: return 1.8;
    }
}

// Red sits in the lowest byte: 0x00FF8000 gives red 0, green 128, blue 255. A "not set" value of
// -1 would come out white, so callers test for a negative number first.
QColor KleurNummer(int nummer) { return QColor(nummer & 0xFF, (nummer >> 8) & 0xFF, (nummer >> 16) & 0xFF); }

// The width must be at least 1, since a cut of 0 characters would not shorten the rest and the
// loop could run forever. An empty line in the text stays an empty line in the result.
QStringList WrapRegels(const QString& tekst, int breedte) {
    QStringList uit;
    QString genormaliseerd = tekst;
    // CR LF is replaced first; otherwise its CR would become a second line break and add an empty
    // line.
    genormaliseerd.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    for (QString rest : genormaliseerd.split(QLatin1Char('\n'))) {
        if (rest.isEmpty()) {
            uit << QString();
            continue;
        }
        while (rest.size() > breedte) {
            // The search starts at index `breedte`, one past the last character that fits, so a
            // word filling the width exactly stays whole. With width 4, "band doffer" gives
            // "band", "doff" and "er". No blank (-1) or only a leading one (0) falls back to a cut
            // at the width.
            int knip = int(rest.lastIndexOf(QLatin1Char(' '), breedte));
            if (knip <= 0) knip = breedte;
            uit << rest.left(knip);
            rest = rest.mid(knip);
            while (rest.startsWith(QLatin1Char(' '))) rest.remove(0, 1);
        }
        if (!rest.isEmpty()) uit << rest;
    }
    return uit;
}

QStringList WrapOpmerkingen(const QString& tekst) { return WrapRegels(tekst, 21); }

void TVakPrinter::Tekst(double x, double y, const QString& t) { c_.TextOut(int(x), int(y), t); }

void TVakPrinter::Stijl(bool vet, bool cursief) {
    c_.SetFontStyle((vet ? print::fsBold : 0) | (cursief ? print::fsItalic : 0));
}

void TVakPrinter::Teken(double x0, double y0, int H, const VakPrintDuif& duif, const TBestePrestaties& best) {
    const bool leeg = duif.sleutel.Leeg();
    if (leeg && !o_.legeVakken) return;
    const QString jaar = QString::number(duif.sleutel.jaar);
    // Notes are collected before any drawing, and only for a box that passes the test above. Their
    // heading keeps the sex letter even when the box prints a symbol instead.
    if (duif.gevonden && NotitiesLijst && !duif.notities.isEmpty()) {
        *NotitiesLijst << GetRingTekst(duif.d.land, duif.sleutel.organ, duif.d.geslacht, duif.sleutel.ring, jaar,
                                       o_.koptekst);
        *NotitiesLijst << duif.notities;
        *NotitiesLijst << QString(80, QLatin1Char('='));
    }
    const int x = int(x0 + m_.margeLinksPx), y = int(y0 + m_.margeBovenPx);
    const int W = Mx(VakBreedteMm(o_.layout)), d = Mx(SchaduwMm(o_.layout)), dy = My(SchaduwMm(o_.layout));
    // Connectors come first so that the shadow and the filled box cover whatever runs beneath
    // them.
    if (Verbindingen) Verbindingen(x, y, H, CalcGeneratie(duif.positie));

    c_.SetPen({Qt::black, 1});
    if (o_.schaduw) {
        c_.SetBrush({Qt::black, true});
        c_.Rectangle(x + d, y + dy, x + d + W, y + dy + H);
    }
    QColor vul = o_.vakken;
    // Texts on a box coloured as an inbreeding line are black; the ring, name, breed and breeder
    // colours of the options do not apply there.
    const bool opLijn = o_.kleurInstelling == 2 && duif.inteeltLijn != 0;
    switch (o_.kleurInstelling) {
    case 1:
        if (duif.gevonden && duif.kleurAchtergrond >= 0) vul = KleurNummer(duif.kleurAchtergrond);
        break;
    case 2: vul = InteeltKleur(duif.inteeltLijn); break;
    case 3:
        // Position 1 is coloured by its recorded sex. The others go by number alone, even as cocks
        // and odd as hens, so an unfound bird is coloured too.
        if (duif.positie == 1)
            vul = duif.d.geslacht == QLatin1String("M") ? o_.doffers
                  : duif.d.geslacht == QLatin1String("V") ? o_.duivinnen : o_.vakken;
        else
            vul = duif.positie % 2 ? o_.duivinnen : o_.doffers;
        break;
    default: break;
    }
    c_.SetBrush({vul, true});
    c_.Rectangle(x, y, x + W, y + H);

    // Ring line.
    c_.SetFontName(o_.printFont);
    Stijl(o_.ringVet, o_.ringCursief);
    c_.SetFontSize(Gen3() ? 12 : (Gen67() ? 7 : 10));
    QColor ringKleur = o_.ring;
    if (opLijn) ringKleur = Qt::black;
    if (o_.kleurInstelling == 1 && duif.gevonden && duif.kleurVoorgrond >= 0) ringKleur = KleurNummer(duif.kleurVoorgrond);
    c_.SetFontColor(ringKleur);
    double tx = x + 1 * m_.px, ty = y;
    // A box under 4 mm high has hardly room for the ring line; the large print font is therefore
    // reduced to 7 and raised 0.4 mm above the top edge.
    const bool laag = 4 * m_.py > H;
    if (laag) {
        ty = y + 0.1 * m_.py;
        if (o_.grootLettertype) {
            c_.SetFontSize(7);
            ty = y - 0.4 * m_.py;
        }
    }
    const double Hmm = H / m_.py;
    if (duif.gevonden) {
        const QString sekse = o_.geslachtAfdrukken == 0 ? duif.d.geslacht : QString();
        if (!duif.sleutel.IsJongeDuif())
            Tekst(tx, ty, GetRingTekst(duif.d.land, duif.sleutel.organ, sekse, duif.sleutel.ring, jaar, o_.koptekst));
        if (o_.geslachtAfdrukken == 1) Geslachtsteken(x, y, W, duif.d.geslacht);
        if (laag && o_.grootLettertype) c_.Line(x, y, x + Mx(32), y);
    }

    c_.SetFontStyle(print::fsNone);
    c_.SetFontSize(Gen67() ? 7 : (Gen3() ? 10 : 9));
    if (duif.gevonden && Hmm > 7) {
        tx = x + 1 * m_.px;
        // Offsets are in mm from the top of the box. At 14.5 mm the first line stands at 5.3, the
        // second is set to 9 and the colour follows at about 13.1, where plain steps of 4.1 would
        // reach 13.5.
        ty = y + ((Hmm > 10 && Hmm < 11) || (Hmm > 13 && Hmm < 15) ? 5.3 : 5.4) * m_.py;
        const int L = int((Gen3() ? 4.45 : 4.1) * m_.py);
        QString regelA, regelB;
        KiesRegels(o_.naamRasFokker, duif.d, best.PrestatieSamenvatting, regelA, regelB);
        struct Soort {
            QColor kleur;
            bool vet, cursief;
        };
        auto soortVan = [this](int veld) -> Soort {  // 0 name, 1 breed, 2 breeder, 3 summary
            switch (veld) {
            case 0: return {o_.duifnaam, o_.naamVet, o_.naamCursief};
            case 1: return {o_.ras, o_.rasVet, o_.rasCursief};
            case 2: return {o_.fokker, o_.fokkerVet, o_.fokkerCursief};
            default: return {o_.vakTekst, false, false};
            }
        };
        // Field pairs for choices 0 to 5, in the order in which KiesRegels fills the two lines;
        // the numbers are those of soortVan.
        static const int kVelden[6][2] = {{0, 1}, {0, 2}, {1, 2}, {0, 3}, {1, 3}, {2, 3}};
        const int keuze = std::clamp(o_.naamRasFokker, 0, 5);
        Soort a = soortVan(kVelden[keuze][0]), b = soortVan(kVelden[keuze][1]);
        if (opLijn) a.kleur = b.kleur = Qt::black;

        bool foto = false;
        // Between 20 and 30 mm a photo takes the place of all content below the ring line.
        if (Hmm > 20 && Hmm < 30 && o_.fotoPerDuif && duif.fotoBestaat && TekenFoto) {
            const int l = int(tx + (Gen67() ? 6 : 10) * m_.px);
            TekenFoto(duif.foto, l, int(ty), l + Mx(20), int(ty) + My(20));
            foto = true;
        }
        int regel = 0;  // the next remark line
        // `tot` is the line number to stop before, not a count, and `regel` keeps its place
        // between calls. Missing lines still move `ty`: with three remarks and `tot` 5, two blank
        // lines follow and the next block starts at the sixth.
        auto opmerking = [&](int tot) {
            for (; regel < tot; ++regel) {
                ty += L;
                Tekst(tx, ty, regel < duif.opmerkingen.size() ? duif.opmerkingen.at(regel).trimmed() : QString());
            }
        };
        if (!foto) {
            c_.SetFontColor(a.kleur);
            Stijl(a.vet, a.cursief);
            Tekst(tx, ty, regelA);
            if (Hmm > 12) {
                ty = (Hmm > 13 && Hmm < 15) ? y + 9 * m_.py : ty + L;
                c_.SetFontColor(b.kleur);
                Stijl(b.vet, b.cursief);
                Tekst(tx, ty, regelB);
            }
            c_.SetFontColor(o_.vakTekst);
            c_.SetFontStyle(print::fsNone);
            ty += L;
            if (Hmm > 14) Tekst(tx, ty, duif.d.kleur);
            if (Hmm > 20) {
                const double fotoMm = Gen67() ? 30 : 40;
                const int fotoLinks = int(tx + (Gen3() ? 3 : 0) * m_.px);
                auto middenFoto = [&] {
                    const int boven = int(ty + 5 * m_.py);
                    TekenFoto(duif.foto, fotoLinks, boven, fotoLinks + Mx(fotoMm), boven + My(fotoMm));
                    foto = true;
                };
                // Between 30 and 70 mm the photo replaces the remarks and results. Above 70 mm it
                // comes after 16 remark lines, and without it the remarks run on to 21.
                if (Hmm > 30 && Hmm < 70 && o_.fotoPerDuif && duif.fotoBestaat && TekenFoto) middenFoto();
                if (o_.opmerking && !foto) opmerking(2);
                if (Hmm > 30 && !foto) {
                    if (o_.opmerking) {
                        opmerking(5);
                        if (Hmm > 70) {
                            opmerking(16);
                            if (o_.fotoPerDuif && duif.fotoBestaat && TekenFoto) middenFoto();
                            if (!foto) opmerking(21);
                        }
                    }
                    // A percentage above 0 in Vak[1] is the sign that there are results to print.
                    // Without them the space goes to five more remark lines.
                    if (o_.prestaties && best.Vak[1].perc > 0 && !foto) {
                        const QStringList regels = best.Tekst().split(QLatin1Char('\r'));
                        for (const QString& r : regels) {
                            ty += L;
                            Tekst(tx, ty, r);
                        }
                    } else if (o_.opmerking && !foto) {
                        opmerking(regel + 5);
                    }
                }
            }
        }
    } else if (!duif.gevonden && !leeg) {
        // `tx` and `ty` still hold the place of the ring line, as only a found bird moves them,
        // but the font is already the plain content font.
        Tekst(tx, ty, GetRingTekst(QStringLiteral("  "), duif.sleutel.organ, QStringLiteral(" "), duif.sleutel.ring,
                                   jaar, o_.koptekst));
    }
    // The top edge is drawn again over any text that crosses it. The font colour and brush are
    // then reset for whatever is drawn next.
    c_.Line(x, y, x + W, y);
    c_.SetFontColor(Qt::black);
    c_.SetBrush({Qt::white, true});
}

void TVakPrinter::Geslachtsteken(int x, int y, int W, const QString& geslacht) {
    const bool doffer = geslacht == QLatin1String("M");
    if (!doffer && geslacht != QLatin1String("V")) return;
    const print::Pen oud = c_.GetPen();
    // The symbol takes the current font colour, so it must be drawn while the ring colour is still
    // set. The pen is at least one pixel wide at low resolutions.
    c_.SetPen({c_.GetFont().color, std::max(int(0.3 * m_.px), 1)});
    const print::Brush oudeKwast = c_.GetBrush();
    c_.SetBrush({Qt::white, false});
    const bool klein = Gen67();
    const double F = klein ? 0.7 : 0.9, E = klein ? 0.8 : 1.0;
    const double cx = x + W - 5 * m_.px;
    // The cock's circle sits 1 mm lower than the hen's to leave room for the arrow above it. At
    // normal size the arrow tip reaches about 0.5 mm below the top edge, and the hen's stem ends
    // at 1.5 + 1.0 + 1.3 = 3.8 mm.
    double cyMm = doffer ? (klein ? 2.0 : 2.5) : (klein ? 1.0 : 1.5);
    if (Gen3()) cyMm += 0.5;
    const double cy = y + cyMm * m_.py;
    auto ellips = [&](int krimp) {
        c_.Ellipse(int(cx - F * m_.px) + krimp, int(cy - E * m_.py) + krimp, int(cx + F * m_.px) - krimp,
                   int(cy + E * m_.py) - krimp);
    };
    ellips(0);
    // A second outline one pixel further in thickens the larger circle.
    if (!klein) ellips(1);
    auto lijn = [&](double x1, double y1, double x2, double y2) { c_.Line(int(x1), int(y1), int(x2), int(y2)); };
    if (doffer) {
        // The shaft starts on the circle's edge, up and to the right of the centre; both strokes
        // of the arrowhead start from its tip.
        const double sx = cx + (klein ? 0.573 : 0.5) * E * m_.px, sy = cy - (klein ? 0.819 : 0.866) * E * m_.py;
        const double tipX = sx + (klein ? 0.7 : 0.56) * m_.px, tipY = sy - (klein ? 0.98 : 1.12) * m_.py;
        lijn(sx, sy, tipX, tipY);
        lijn(tipX, tipY, tipX - (klein ? 1.1 : 1.3) * m_.px, tipY + 0.2 * m_.py);
        lijn(tipX, tipY, tipX + (klein ? 0.1 : 0.5) * m_.px, tipY + (klein ? 0.88 : 1.0) * m_.py);
    } else {
        const double stemX = cx - 0.1 * m_.px, onder = cy + E * m_.py;
        lijn(stemX, onder, stemX, onder + (klein ? 1.1 : 1.3) * m_.py);
        const double balk = onder + (klein ? 0.5 : 0.6) * m_.py;
        lijn(cx - (klein ? 0.7 : 0.8) * m_.px, balk, cx + (klein ? 0.5 : 0.6) * m_.px, balk);
    }
    // Teken goes on to draw box lines with the pen it set earlier, so both pen and brush are put
    // back.
    c_.SetPen(oud);
    c_.SetBrush(oudeKwast);
}

}  // namespace pedigree
