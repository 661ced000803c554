/*
 * Starts the whole program in a temporary Dutch start folder and checks that menu items and
 * buttons lead to the right windows. Forms are registered first, the program start makes them, and
 * the stop at the end destroys them. A script stands in for the user: it closes each modal form at
 * once and logs what was shown, so every step clears the log and then expects exactly one entry.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>

#include "core/Unit3.h"
#include "core/forms/Opstart.h"
#include "core/forms/hoofmenu.h"
#include "core/tests/QStringPrint.h"
#include "flights/forms/LospOnd.h"
#include "flights/forms/PresDf2.h"
#include "flights/forms/PresOnd.h"
#include "flights/forms/PresVlu2.h"
#include "flights/forms/VluOnd.h"
#include "flights/forms/VluOndHulp.h"
#include "flights/forms/VluOndZoek.h"
#include "flights/forms/VluchtenStart.h"
#include "pigeons/forms/DuivBest.h"
#include "pigeons/forms/DuivBestStart.h"
#include "platform/ui/Dialogs.h"
#include "core/forms/tests/ProgrammaStart.h"
#include "testsupport/TempFolder.h"

// The program started in a Dutch start folder makes the flights' forms; the
// menu items open them, and the end destroys them.
TEST(VluchtenMenu, ItemsOpenTheirWindows) {
    // Registration has to come before the start, which makes the registered forms.
    pigeons::RegistreerForms();
    flights::RegistreerVluchtenForms();
    testsupport::TempFolder start;
    ui::Script script;
    ASSERT_TRUE(StartInNederlandseMap(start));
    for (QObject* vorm : std::initializer_list<QObject*>{fmZoekVlu, fmVluNotities, fmHernoemVlucht, fmVluOnd, fmPresOnd,
                                                         fmLosplaatsen})
        EXPECT_NE(vorm, nullptr);

    const std::pair<const char*, const char*> items[] = {
        {"Onderhoud1", "fmVluOnd"}, {"Onderhoudprestaties1", "fmPresOnd"}, {"Afstandenkaartjes1", "fmLosplaatsen"},
        {"Pervlucht1", "fmPresVlu2"}, {"Perduif1", "fmPresDf2"}};
    for (const auto& [item, vorm] : items) {
        script.Clear();
        // The handler is tied to the expected form name and returns at once, so no window waits
        // for input.
        script.OnModal(vorm, [](QDialog*) { return int(ui::mrOk); });
        fmHoofdScherm->MenuItem(item)->trigger();
        ASSERT_EQ(script.Log().size(), 1u) << item;
        EXPECT_EQ(script.Log()[0].kind, ui::Shown::Form);
        EXPECT_EQ(script.Log()[0].text, vorm);
    }
    // The per-pigeon window was opened last by Perduif1, which must have put it in this mode.
    EXPECT_EQ(fmPresDf2->Modus(), 2);

    script.Clear();
    script.OnModal("fmPresVlu2", [](QDialog*) { return int(ui::mrOk); });
    // Emits the signal directly, without a mouse or a visible window. The tool button must reach
    // the same form as the Pervlucht1 item.
    emit fmHoofdScherm->ToolButton("toolbutPrestaties")->clicked();
    ASSERT_EQ(script.Log().size(), 1u);
    EXPECT_EQ(script.Log()[0].text, "fmPresVlu2");

    // The pigeon file window's results button, with no birds in its list.
    ASSERT_NE(fmDuiven, nullptr);
    script.Clear();
    // An emitted signal also reaches its slots when the button is disabled, so this has to be
    // checked separately.
    EXPECT_TRUE(fmDuiven->bbPrestaties->isEnabled());
    emit fmDuiven->bbPrestaties->clicked();
    ASSERT_EQ(script.Log().size(), 1u);
    EXPECT_EQ(script.Log()[0].text, "Geen duiven gevonden");

    // Stopping the program must also clear the global pointers, not just destroy the forms behind
    // them.
    core::StopVuda();
    EXPECT_EQ(fmPresVlu2, nullptr);
    EXPECT_EQ(fmPresDf2, nullptr);
    EXPECT_EQ(fmVluOnd, nullptr);
    EXPECT_EQ(fmLosplaatsen, nullptr);
}
