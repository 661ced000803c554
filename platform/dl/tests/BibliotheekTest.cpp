/*
 * Runs the loader against the real C library and a library name that does not exist. Between them
 * the cases cover a successful look-up, the wording for a missing library and for a missing
 * function, and which of several failures is kept.
 */
#include "platform/dl/Bibliotheek.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(Bibliotheek, FindsTheFunctionsOfALoadedLibrary) {
    // The C library is always there: its strlen must be the one we call.
    dl::Bibliotheek lib("libc.so.6");
    size_t (*lengte)(const char*) = nullptr;
    lib.Zoek("strlen", lengte);
    ASSERT_TRUE(lib.Volledig()) << lib.Fout().toStdString();
    ASSERT_NE(lengte, nullptr);
    EXPECT_EQ(lengte("duif"), 4u);
}

TEST(Bibliotheek, NamesWhatIsMissing) {
    struct Geval {
        const char* bibliotheek;
        const char* functie;
        const char* inFout;
    };
    const Geval gevallen[] = {
        {"libbestaatniet.so.9", "iets", "Bibliotheek libbestaatniet.so.9 kan niet worden geladen"},
        {"libc.so.6", "geen_functie_met_deze_naam", "Bibliotheek libc.so.6 heeft geen functie geen_functie_met_deze_naam"},
    };
    for (const Geval& g : gevallen) {
        SCOPED_TRACE(g.bibliotheek);
        dl::Bibliotheek lib(g.bibliotheek);
        // Starts as a non-null value, so the null checked below can only have been written by
        // Zoek.
        void (*functie)() = reinterpret_cast<void (*)()>(1);
        lib.Zoek(g.functie, functie);
        EXPECT_EQ(functie, nullptr);
        EXPECT_FALSE(lib.Volledig());
        EXPECT_TRUE(lib.Fout().contains(QLatin1String(g.inFout))) << lib.Fout().toStdString();
    }
}

TEST(Bibliotheek, KeepsTheFirstFailure) {
    dl::Bibliotheek lib("libc.so.6");
    void (*a)() = nullptr;
    void (*b)() = nullptr;
    size_t (*c)(const char*) = nullptr;
    lib.Zoek("eerste_ontbrekende", a);
    lib.Zoek("tweede_ontbrekende", b);
    // An earlier failure does not stop later look-ups: strlen is still found, while Fout() keeps
    // naming the first missing function.
    lib.Zoek("strlen", c);
    EXPECT_NE(c, nullptr);
    EXPECT_TRUE(lib.Fout().contains(QLatin1String("eerste_ontbrekende")));
    EXPECT_FALSE(lib.Fout().contains(QLatin1String("tweede_ontbrekende")));
}

}  // namespace
