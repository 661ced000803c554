#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <future>
#include <memory>
#include <stdexcept>
#include <thread>

#include "platform/ui/Vorm.h"
#include "testsupport/Vormen.h"

namespace {

// A window that counts what reaches it.
class Teller : public QWidget {
public:
    int toetsen = 0, muis = 0, sluiten = 0;

protected:
    void keyPressEvent(QKeyEvent*) override { ++toetsen; }
    void mousePressEvent(QMouseEvent*) override { ++muis; }
    void closeEvent(QCloseEvent* e) override {
        ++sluiten;
        e->accept();
    }
};

// Runs `f` on the thread of the window's loop and waits (ten seconds at
// most) until it has run there: the events posted before it have been
// handled by then. False when the loop did not come to it.
template <class F>
bool OpDeLus(QObject* doel, F f) {
    auto klaar = std::make_shared<std::promise<void>>();
    QMetaObject::invokeMethod(doel, [klaar, f] {
        f();
        klaar->set_value();
    }, Qt::QueuedConnection);
    return klaar->get_future().wait_for(std::chrono::seconds(10)) == std::future_status::ready;
}

}  // namespace

// The work runs on a thread of its own while the loop of the windows goes
// on handling what is posted to it (the window system's exposures among
// it). A key, a click and a close posted to a window meanwhile are dropped,
// and a timer waits until the work is done.
TEST(BuitenDeLus, TheLoopGoesOnMeanwhileAndNoInputOrTimerReachesTheProgram) {
    Teller venster;
    venster.resize(200, 100);
    ASSERT_TRUE(testsupport::Toon(venster));
    int tikken = 0;
    QTimer klok;
    QObject::connect(&klok, &QTimer::timeout, [&] { ++tikken; });
    klok.start(0);

    const std::thread::id lus = std::this_thread::get_id();
    std::thread::id werkdraad, daar;
    bool gehaald = false;
    ui::BuitenDeLus([&] {
        werkdraad = std::this_thread::get_id();
        QCoreApplication::postEvent(&venster, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier));
        QCoreApplication::postEvent(&venster, new QMouseEvent(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5),
                                                              Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
        QCoreApplication::postEvent(&venster, new QCloseEvent);
        gehaald = OpDeLus(&venster, [&] { daar = std::this_thread::get_id(); });
        // More turns of the loop, each of which a timer of no interval
        // would have fired in.
        for (int i = 0; i < 3; ++i) gehaald = OpDeLus(&venster, [] {}) && gehaald;
    });
    const int tikkenNa = tikken;
    EXPECT_NE(werkdraad, lus);
    EXPECT_TRUE(gehaald);
    EXPECT_EQ(daar, lus);
    EXPECT_EQ(tikkenNa, 0);
    EXPECT_EQ(venster.toetsen, 0);
    EXPECT_EQ(venster.muis, 0);
    EXPECT_EQ(venster.sluiten, 0);
    EXPECT_TRUE(venster.isVisible());

    // Afterwards all goes as before.
    QCoreApplication::processEvents();
    EXPECT_GT(tikken, 0);
    QKeyEvent toets(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(&venster, &toets);
    EXPECT_EQ(venster.toetsen, 1);
}

// What the work throws is thrown where it was started, once the work's
// thread has ended.
TEST(BuitenDeLus, AFailureOfTheWorkReachesTheCaller) {
    EXPECT_THROW(ui::BuitenDeLus([] { throw std::runtime_error("schijf vol"); }), std::runtime_error);
    int gedaan = 0;
    ui::BuitenDeLus([&] { ++gedaan; });
    EXPECT_EQ(gedaan, 1);
}
