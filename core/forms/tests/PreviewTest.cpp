/*
 * Drives a real TfmPreview with mouse, wheel and close events and checks what the user would
 * notice. The first two tests cover which buttons a mode offers and what exec returns for each
 * click. The others draw a picture in the PreviewShown fixture, show the window, and read the
 * image size and scroll bar values after each event.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include "core/forms/Preview.h"
#include "platform/print/ImageCanvas.h"

namespace {

// Clicks the button once the modal loop runs, and returns the modal result.
int ExecAndClick(TfmPreview& fm, QPushButton* button) {
    // Queued before exec blocks, so the click arrives inside the modal loop. A button that doesn't
    // end the dialog would leave exec waiting.
    QTimer::singleShot(0, button, [button] { QTest::mouseClick(button, Qt::LeftButton); });
    return fm.exec();
}

void Wheel(QWidget* target, int delta) {
    QWheelEvent e(QPointF(10, 10), target->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, delta), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    // Delivered synchronously, so callers can read the scroll bar on the next line.
    QApplication::sendEvent(target, &e);
}

}  // namespace

TEST(Preview, ModesChooseTheButtons) {
    TfmPreview fm;
    struct Case { int mode; bool naarBestand, notities, zoom; } cases[] = {
        {7, true, true, true}, {8, false, false, true}, {18, false, false, true}, {35, false, false, false},
    };
    for (const auto& c : cases) {
        fm.SetMode(c.mode);
        // isHidden reads the button's own flag; isVisible would be false throughout, because the
        // dialog itself isn't shown here.
        EXPECT_EQ(!fm.bbNaarBestand->isHidden(), c.naarBestand) << c.mode;
        EXPECT_EQ(!fm.bbNotities->isHidden(), c.notities) << c.mode;
        EXPECT_EQ(!fm.bbZoomUit->isHidden(), c.zoom) << c.mode;
        EXPECT_EQ(!fm.bbZoomIn->isHidden(), c.zoom) << c.mode;
        EXPECT_FALSE(fm.bbAfdrukken->isHidden()) << c.mode;
        EXPECT_TRUE(fm.bbVorigeBlad->isHidden());
    }
}

TEST(Preview, ButtonsReturnTheirResultAndTellThePrintAction) {
    TfmPreview fm;
    std::vector<int> keuzes;
    TfmPreview::SetAfdrukKeuzeSink([&](int k) { keuzes.push_back(k); });
    fm.SetMode(7);
    EXPECT_EQ(ExecAndClick(fm, fm.bbAfdrukken), 20);
    EXPECT_EQ(ExecAndClick(fm, fm.bbNaarBestand), 22);
    // SetMode leaves the page buttons hidden, so they are shown by hand before being clicked.
    fm.bbVorigeBlad->show();
    fm.bbVolgendeBlad->show();
    EXPECT_EQ(ExecAndClick(fm, fm.bbVorigeBlad), 23);
    EXPECT_EQ(ExecAndClick(fm, fm.bbVolgendeBlad), 24);
    QTimer::singleShot(0, &fm, [&fm] { fm.close(); });
    const int closed = fm.exec();
    EXPECT_TRUE(closed != 20 && closed != 22 && closed != 23 && closed != 24) << closed;
    // Paging and closing add nothing to the list.
    EXPECT_EQ(keuzes, (std::vector<int>{20, 22}));
    // The sink is static and holds a reference to the local keuzes, so it must be cleared before
    // the test returns.
    TfmPreview::SetAfdrukKeuzeSink(nullptr);
}

class PreviewShown : public ::testing::Test {
protected:
    TfmPreview fm;
    void Show(int w, int h) {
        fm.NewPicture(w, h);
        {
            // The inner scope ends the canvas before the window paints the picture.
            print::ImageCanvas canvas(fm.Picture());
            canvas.SetFont({"Arial", 14, print::fsBold, Qt::black});
            canvas.TextOut(20, 20, "Afdrukvoorbeeld");
            canvas.Rectangle(10, 10, w - 10, h - 10);
        }
        fm.SetMode(18);
        fm.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&fm));
    }
};

TEST_F(PreviewShown, ZoomOutFitsThePageAndZoomInRestoresItExactly) {
    Show(816, 1172);
    EXPECT_EQ(fm.Image1->size(), QSize(816, 1172));
    EXPECT_FALSE(fm.bbZoomIn->isEnabled());
    QTest::mouseClick(fm.bbZoomUit, Qt::LeftButton);
    // The larger ratio makes both sides fit. With a scroll box of 800 by 586, the ratios are 1.02
    // and 2, so the page becomes 408 by 586.
    const double ratio = std::max(1172.0 / fm.ScrollBox1->height(), 816.0 / fm.ScrollBox1->width());
    ASSERT_GT(ratio, 1);
    EXPECT_EQ(fm.Image1->size(), QSize(int(816 / ratio), int(1172 / ratio)));
    EXPECT_FALSE(fm.bbZoomUit->isEnabled());
    QTest::mouseClick(fm.bbZoomIn, Qt::LeftButton);
    EXPECT_EQ(fm.Image1->size(), QSize(816, 1172));
    EXPECT_TRUE(fm.bbZoomUit->isEnabled());
}

TEST_F(PreviewShown, SmallPageKeepsItsSizeOnZoomOut) {
    Show(100, 120);
    QTest::mouseClick(fm.bbZoomUit, Qt::LeftButton);
    // Here the ratio would be below 1, and applying it would enlarge the page.
    EXPECT_EQ(fm.Image1->size(), QSize(100, 120));
}

TEST_F(PreviewShown, OneWheelNotchScrolls30PixelsAndDraggingPans) {
    Show(2000, 3000);
    QScrollBar* v = fm.ScrollBox1->verticalScrollBar();
    QScrollBar* h = fm.ScrollBox1->horizontalScrollBar();
    v->setValue(100);
    Wheel(fm.ScrollBox1->viewport(), -120);   // one notch down
    EXPECT_EQ(v->value(), 130);
    Wheel(fm.ScrollBox1->viewport(), 120);
    EXPECT_EQ(v->value(), 100);

    h->setValue(0);
    QTest::mousePress(fm.Image1, Qt::LeftButton, {}, QPoint(300, 300));
    // Moves 40 left and 50 up with the button held; the bars go the other way, from 0 to 40 and
    // from 100 to 150.
    QMouseEvent move(QEvent::MouseMove, QPointF(260, 250), fm.Image1->mapToGlobal(QPointF(260, 250)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(fm.Image1, &move);
    QTest::mouseRelease(fm.Image1, Qt::LeftButton, {}, QPoint(260, 250));
    EXPECT_EQ(h->value(), 40);
    EXPECT_EQ(v->value(), 150);
}
