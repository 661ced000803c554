#pragma once

// Test fixtures in the Paradox format of the older Windows editions, made
// by pxlib's writer (an independent writer of the format) from a field list
// and rows of values: QString (encoded in the table's code page), int,
// double, QDate, bool, or a null QVariant for a blank field.

extern "C" {
#include <paradox.h>
}

#include <QDate>
#include <QString>
#include <QVariant>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "platform/text/CodePage.h"

struct PxVeld {
    QString naam;
    char type;  // pxfAlpha, pxfShort, ...
    int grootte;
};

inline std::vector<PxVeld> PxVelden(std::initializer_list<PxVeld> v) { return v; }

// Writes "naam" (and its ".mb" when memos are given) in folder map.
// codePage 0 leaves the header's code page blank.
// A step of the writer that failed: the fixture cannot be made.
inline void PxMoet(bool gelukt, const char* stap) {
    if (!gelukt) throw std::runtime_error(std::string("pxlib: ") + stap);
}

inline void SchrijfParadox(const QString& pad, const std::vector<PxVeld>& velden, const std::vector<std::vector<QVariant>>& rijen,
                           int codePage = 1252, text::CodePage tekstCodering = text::CodePage::Cp1252) {
    pxdoc_t* doc = PX_new();
    PxMoet(doc != nullptr, "PX_new");
    auto* pxf = static_cast<pxfield_t*>(doc->malloc(doc, velden.size() * sizeof(pxfield_t), "velden"));
    for (size_t i = 0; i < velden.size(); ++i) {
        const QByteArray naam = velden[i].naam.toLatin1();
        pxf[i].px_fname = static_cast<char*>(doc->malloc(doc, size_t(naam.size()) + 1, "naam"));
        std::memcpy(pxf[i].px_fname, naam.constData(), size_t(naam.size()) + 1);
        pxf[i].px_ftype = velden[i].type;
        pxf[i].px_flen = velden[i].grootte;
        pxf[i].px_fdc = 0;
    }
    const QByteArray bestand = pad.toLocal8Bit();
    PxMoet(PX_create_file(doc, pxf, int(velden.size()), bestand.constData(), pxfFileTypNonIndexDB) == 0, "PX_create_file");
    if (codePage) PX_set_value(doc, "codepage", float(codePage));
    bool memo = false;
    for (const PxVeld& v : velden) memo = memo || v.type == pxfMemoBLOb || v.type == pxfFmtMemoBLOb;
    if (memo) {
        QString mb = pad;
        mb.replace(mb.size() - 2, 2, "mb");
        PxMoet(PX_set_blob_file(doc, mb.toLocal8Bit().constData()) >= 0, "PX_set_blob_file");
    }
    for (const auto& rij : rijen) {
        std::vector<pxval_t*> waarden(velden.size());
        std::vector<QByteArray> teksten(velden.size());
        for (size_t i = 0; i < velden.size(); ++i) {
            auto* w = static_cast<pxval_t*>(std::calloc(1, sizeof(pxval_t)));
            waarden[i] = w;
            w->type = velden[i].type;
            const QVariant& v = i < rij.size() ? rij[i] : QVariant();
            if (v.isNull()) {
                w->isnull = 1;
                continue;
            }
            switch (v.typeId()) {
                case QMetaType::QString:
                    teksten[i] = text::Encode(v.toString(), tekstCodering);
                    w->value.str.val = teksten[i].data();
                    w->value.str.len = int(teksten[i].size());
                    break;
                case QMetaType::QDate: w->value.lval = long(v.toDate().toJulianDay() - 1721425); break;
                case QMetaType::Double: w->value.dval = v.toDouble(); break;
                case QMetaType::Bool: w->value.lval = v.toBool() ? 1 : 0; break;
                default: w->value.lval = long(v.toLongLong()); break;
            }
        }
        const int plaats = PX_insert_record(doc, waarden.data());
        for (pxval_t* w : waarden) std::free(w);
        PxMoet(plaats >= 0, "PX_insert_record");
    }
    PX_close(doc);
    PX_delete(doc);
}
