#pragma once

// The outcome of a walk that writes many birds at once (the marks of the
// text search, the replacement of a code). Each bird is written only while
// it is as the walk read it: a bird another workstation changed or deleted
// meanwhile keeps what that workstation left, and the others are written
// all the same.

#include <QString>

namespace pigeons {

struct Bijgewerkt {
    int aantal = 0;
    // The table layer's message naming the birds left as another
    // workstation left them; empty when every bird was written.
    QString nietBijgewerkt;
    bool Heel() const { return nietBijgewerkt.isEmpty(); }
};

}  // namespace pigeons
