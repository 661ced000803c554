/*
 * Takes two loft numbers and hands them, with the pigeon table of the data module, to
 * pigeons::VerplaatsHok, which does the move. A click on the button clears the three status labels
 * and starts the move; while it runs, a callback writes the running counts into those labels. The
 * rings reported as not found are shown afterwards, one message each, and a closing message ends
 * the run. The counts stay in the labels until the next click, so Panel can read them back.
 */
#include "pigeons/forms/DadWijz.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include "core/Unit3.h"
#include "core/forms/Help.h"
#include "pigeons/BulkWijzig.h"
#include "platform/ui/Dialogs.h"
#include "core/forms/HelpContexten.h"
#include "platform/ui/Vorm.h"

TfmHoknrsWijzigen* fmHoknrsWijzigen = nullptr;

namespace {

constexpr int kHelpContext = core::help::HoknummersWijzigen;

QLineEdit* HokEdit(QWidget* ouder, const char* naam) {
    auto* e = ui::Named<QLineEdit>(ouder, QLatin1String(naam));
    e->setMaxLength(2);
    e->setFixedWidth(40);
    // Typed in upper case.
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
        // setText puts the cursor at the end, so its place is read first and put back. Typing "a"
        // before "1" gives "a1" with the cursor at 1; it becomes "A1" with the cursor still at 1
        // and not at 2. setText does not emit textEdited, so this handler does not call itself.
        const int pos = e->cursorPosition();
        e->setText(t.toUpper());
        e->setCursorPosition(pos);
    });
    return e;
}

}  // namespace

TfmHoknrsWijzigen::TfmHoknrsWijzigen(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmHoknrsWijzigen"));
    setWindowTitle(QStringLiteral("Duiven naar ander hok"));
    setModal(true);

    edDadOud = HokEdit(this, "edDadOud");
    edDadNieuw = HokEdit(this, "edDadNieuw");
    bbWijzigHokken = ui::Named<QPushButton>(this, QStringLiteral("bbWijzigHokken"), QStringLiteral("Start"));
    StatusBar1 = ui::Named<QStatusBar>(this, QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    for (int i = 0; i < 3; ++i) {
        panels_[i] = ui::Named<QLabel>(StatusBar1, QStringLiteral("Panel%1").arg(i));
        panels_[i]->setFixedWidth(50);
        panels_[i]->setFrameShape(QFrame::Panel);
        panels_[i]->setFrameShadow(QFrame::Sunken);
        StatusBar1->addWidget(panels_[i]);
    }

    auto* rooster = new QGridLayout;
    rooster->addWidget(new QLabel(QStringLiteral("Verplaats alle duiven van hok"), this), 0, 0);
    rooster->addWidget(edDadOud, 0, 1);
    rooster->addWidget(new QLabel(QStringLiteral("naar hok"), this), 1, 0);
    rooster->addWidget(edDadNieuw, 1, 1);
    rooster->addWidget(bbWijzigHokken, 2, 1);
    auto* vorm = new QVBoxLayout(this);
    vorm->addLayout(rooster);
    vorm->addWidget(StatusBar1);
    vorm->setSizeConstraint(QLayout::SetFixedSize);

    connect(bbWijzigHokken, &QPushButton::clicked, this, [this] { ui::Guard([this] { bbWijzigHokkenClick(); }); });
    core::KoppelHelp(this, kHelpContext);
}

// The index must be 0, 1 or 2; it goes into the array as it is.
QString TfmHoknrsWijzigen::Panel(int i) const { return panels_[i]->text(); }

void TfmHoknrsWijzigen::bbWijzigHokkenClick() {
    // The callback writes panels 1 and 2 only for counts above zero, so without this a run that
    // finds nothing would leave the numbers of the run before.
    for (QLabel* p : panels_) p->clear();
    pigeons::HokVerplaatsing r;
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The destructor puts the cursor back at the end of this block, also when the move throws,
        // and before the messages below appear.
        struct Herstel {
            ~Herstel() { QApplication::restoreOverrideCursor(); }
        } herstel;
        r = pigeons::VerplaatsHok(core::DM->tbDuiven, edDadOud->text(), edDadNieuw->text(),
                                  [this](const pigeons::HokVerplaatsing& h) {
                                      panels_[0]->setText(QString::number(h.aantalDuiven));
                                      if (h.gevonden > 0) panels_[1]->setText(QString::number(h.gevonden));
                                      if (h.gewijzigd > 0) panels_[2]->setText(QString::number(h.gewijzigd));
                                      // Paints at once, because the event loop does not run while
                                      // the click is being handled.
                                      StatusBar1->repaint();
                                  });
    }
    for (const QString& ring : r.nietGevonden) ui::ShowMessage(ring);
    ui::ShowMessage(QStringLiteral("Gereed"));
}
