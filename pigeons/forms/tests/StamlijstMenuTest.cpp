#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QSignalSpy>

#include "core/forms/Opstart.h"
#include "core/forms/hoofmenu.h"
#include "core/tests/QStringPrint.h"
#include "pigeons/forms/StamOnd2Start.h"
#include "platform/ui/Dialogs.h"
#include "testsupport/TempFolder.h"

// The program started in a Dutch start folder; the master-list items of its
// menu open their lists.
TEST(StamlijstMenu, EachItemOpensItsList) {
    testsupport::TempFolder start;
    start.Write("NLD.9", "");
    start.Write("Pluvak9.cfg", "");
    ui::Script script;
    ASSERT_TRUE(core::StartVuda());
    QSignalSpy geschilderd(fmHoofdScherm, &TfmHoofdScherm::EerstePaint);
    ASSERT_TRUE(geschilderd.wait(5000));
    MaakStamOnd2Vormen();
    KoppelStamlijstMenu(*fmHoofdScherm);

    const std::pair<const char*, const char*> items[] = {
        {"Landen", "fmLandenOnd"}, {"mnRassen", "fmRasOnd"}, {"Duifkleuren", "fmKleurOnd"}, {"Duifcodes", "fmDuifcodesOnd"}};
    for (const auto& [item, vorm] : items) {
        script.Clear();
        QString getoond;
        script.OnModal(vorm, [&getoond](QDialog* d) {
            getoond = d->windowTitle();
            return ui::mrOk;
        });
        fmHoofdScherm->MenuItem(item)->trigger();
        ASSERT_EQ(script.Log().size(), 1u) << item;
        EXPECT_EQ(script.Log()[0].kind, ui::Shown::Form);
        EXPECT_EQ(script.Log()[0].text, vorm);
        EXPECT_EQ(getoond, fmHoofdScherm->MenuItem(item)->text().remove('&'));
    }
    VernietigStamOnd2Vormen();
    core::StopVuda();
}
