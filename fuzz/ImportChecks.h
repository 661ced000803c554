#pragma once

// What every results-file reader must give for any input: a record is
// skipped, refused with a reason, or makes values the tables can take.

#include "fuzz/FuzzSupport.h"
#include "imports/Schrijver.h"

namespace fuzzsupport {

inline void CheckSleutel(const imports::Duifsleutel& d) {
    FUZZ_CHECK(d.organ.size() <= 5);
    FUZZ_CHECK(d.ring.size() <= 7);
    FUZZ_CHECK(d.jaar >= 0 && d.jaar <= 9999);
}

inline void CheckRecord(const imports::GelezenRecord& r) {
    if (r.overslaan) return;
    if (!r.weigering.isEmpty()) {
        FUZZ_CHECK(!r.werk.vlucht && !r.werk.prestatie && !r.werk.duif);
        return;
    }
    if (const auto& v = r.werk.vlucht) {
        FUZZ_CHECK(v->datum.isValid() && v->datum.year() >= 1);
        FUZZ_CHECK(v->code.size() <= 3);
        FUZZ_CHECK(!v->losplaats || v->losplaats->size() <= 20);
        FUZZ_CHECK(!v->afstand || (*v->afstand > 0 && std::isfinite(*v->afstand)));
        FUZZ_CHECK(!v->temperatuur || (*v->temperatuur > 0 && *v->temperatuur < 100));
        for (qint64 a : v->aantallen) FUZZ_CHECK(a >= 0 && a <= 99999);
    }
    if (const auto& p = r.werk.prestatie) {
        FUZZ_CHECK(p->datum.isValid());
        CheckSleutel(p->duif);
        FUZZ_CHECK(!p->snelheid || (*p->snelheid > 0 && std::isfinite(*p->snelheid)));
        for (qint64 v : p->prijzen) FUZZ_CHECK(v >= 0 && v <= 32767);
        for (qint64 v : p->punten) FUZZ_CHECK(v >= 0 && v <= 9999999);
        FUZZ_CHECK(!p->klokDatum || p->klokDatum->isValid());
        if (p->klokTijd) {
            const auto& t = *p->klokTijd;
            FUZZ_CHECK(t[0] >= 0 && t[0] < 24 && t[1] >= 0 && t[1] < 60 && t[2] >= 0 && t[2] < 60);
        }
        FUZZ_CHECK(!p->getekende || (*p->getekende >= -32768 && *p->getekende <= 32767));
    }
    if (const auto& d = r.werk.duif) CheckSleutel(d->sleutel);
}

// Every file level mapped onto an owner level, so every value is read.
inline imports::Toewijzing AlleNiveaus() {
    imports::Toewijzing t{};
    for (int k = 1; k <= 16; ++k) t[size_t(k)] = 17 - k;
    return t;
}

}  // namespace fuzzsupport
