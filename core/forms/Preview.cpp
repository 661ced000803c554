/*
 * Shows a page picture full size or shrunk to the window and closes with the user's choice as the
 * dialog result. Callers draw on picture_, and showEvent copies it to the label Image1, so drawing
 * has to be finished before the dialog is shown. Zooming resizes only the label, with volle_ as
 * the full size to return to. Wheel and drag events reach the scroll bars through eventFilter. The
 * print and save buttons also pass their result to one sink shared by all previews.
 */
#include "core/forms/Preview.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>

#include "platform/ui/Dialogs.h"
#include "platform/ui/Vorm.h"

TfmPreview* fmPreview = nullptr;

namespace {

// The function-local static is made on first use and holds one sink for the whole program. It
// stays empty until SetAfdrukKeuzeSink fills it, so Kies tests it before calling.
std::function<void(int)>& AfdrukKeuzeSink() {
    static std::function<void(int)> sink;
    return sink;
}

// A magnifying glass with a minus or a plus.
QIcon Loep(bool plus) {
    QPixmap pm(24, 24);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 2));
    p.setBrush(QColor(220, 235, 255));
    p.drawEllipse(QRectF(2, 2, 14, 14));
    p.setPen(QPen(Qt::black, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(14, 14), QPointF(21, 21));
    p.setPen(QPen(Qt::black, 2));
    p.drawLine(QPointF(5.5, 9), QPointF(12.5, 9));
    if (plus) p.drawLine(QPointF(9, 5.5), QPointF(9, 12.5));
    return QIcon(pm);
}

// Buttons stand from left to right in the order of these calls.
QPushButton* Knop(const QString& name, const QString& caption, QWidget* parent, QLayout* layout) {
    auto* b = ui::Knop(parent, name, caption);
    layout->addWidget(b);
    return b;
}

}  // namespace

void TfmPreview::SetAfdrukKeuzeSink(std::function<void(int)> sink) { AfdrukKeuzeSink() = std::move(sink); }

TfmPreview::TfmPreview(QWidget* parent) : QDialog(parent) {
    setObjectName("fmPreview");
    setWindowTitle("Afdrukvoorbeeld");
    setWindowState(Qt::WindowMaximized);
    resize(900, 700);

    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(0);

    Panel1 = ui::Named<QWidget>(this, "Panel1");
    auto* knoppen = new QHBoxLayout(Panel1);
    knoppen->setContentsMargins(6, 4, 6, 4);
    bbNaarBestand = Knop("bbNaarBestand", "Opslaan als ...", Panel1, knoppen);
    bbAfdrukken = Knop("bbAfdrukken", "Afdrukken", Panel1, knoppen);
    bbNotities = Knop("bbNotities", "Notities", Panel1, knoppen);
    bbZoomUit = Knop("bbZoomUit", QString(), Panel1, knoppen);
    bbZoomUit->setIcon(Loep(false));
    bbZoomIn = Knop("bbZoomIn", QString(), Panel1, knoppen);
    bbZoomIn->setIcon(Loep(true));
    bbVorigeBlad = Knop("bbVorigeBlad", "<<", Panel1, knoppen);
    bbVolgendeBlad = Knop("bbVolgendeBlad", ">>", Panel1, knoppen);
    bbVorigeBlad->hide();
    bbVolgendeBlad->hide();
    knoppen->addStretch();
    top->addWidget(Panel1);

    ScrollBox1 = ui::Named<QScrollArea>(this, "ScrollBox1");
    // The label must keep the size that the zoom methods give it; a resizable widget would be
    // fitted to the viewport instead.
    ScrollBox1->setWidgetResizable(false);
    ScrollBox1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Image1 = new QLabel;
    Image1->setObjectName("Image1");
    Image1->setScaledContents(true);   // stretched when zoomed out
    ScrollBox1->setWidget(Image1);
    // Image2 only holds the empty picture that starts a clean page.
    Image2 = ui::Named<QLabel>(this, "Image2");
    Image2->hide();
    top->addWidget(ScrollBox1, 1);

    // A blank page from the start, so that Picture() can be painted on even before NewPicture is
    // called.
    picture_ = QImage(700, 1000, QImage::Format_RGB32);
    picture_.fill(Qt::white);

    Image1->installEventFilter(this);
    Image2->installEventFilter(this);
    // The wheel is caught at the viewport, before the scroll area handles it with its own step.
    ScrollBox1->viewport()->installEventFilter(this);

    connect(bbAfdrukken, &QPushButton::clicked, this, [this] { Kies(mrAfdrukken); });
    connect(bbNaarBestand, &QPushButton::clicked, this, [this] { Kies(mrNaarBestand); });
    // The page buttons close directly, without Kies, so the sink hears only of printing and
    // saving.
    connect(bbVorigeBlad, &QPushButton::clicked, this, [this] { done(mrVorigeBlad); });
    connect(bbVolgendeBlad, &QPushButton::clicked, this, [this] { done(mrVolgendeBlad); });
    connect(bbNotities, &QPushButton::clicked, this, [this] {
        ui::Guard([this] {
            if (notities_) ui::ShowModal(notities_);
        });
    });
    connect(bbZoomUit, &QPushButton::clicked, this, [this] { ZoomUit(); });
    connect(bbZoomIn, &QPushButton::clicked, this, [this] { ZoomIn(); });
}

// First restores the common set of buttons and then applies the mode, so one form can be reused
// for different modes in any order. The page buttons are left as they are.
void TfmPreview::SetMode(int mode) {
    bbNaarBestand->hide();
    bbNotities->hide();
    bbZoomIn->show();
    bbZoomUit->show();
    bbAfdrukken->show();
    if (mode == 7) {
        bbNaarBestand->show();
        bbNotities->show();
    }
    if (mode == 35) {
        bbZoomIn->hide();
        bbZoomUit->hide();
    }
}

void TfmPreview::NewPicture(int width, int height) {
    // Lets go of the old page before the new one is allocated, so that this form does not hold two
    // large pictures at once.
    picture_ = QImage();
    // At least one pixel each way, because an image with a zero side is null and cannot be painted
    // on.
    picture_ = QImage(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32);
    picture_.fill(Qt::white);
}

void TfmPreview::Kies(int result) {
    // The sink runs while the dialog is still open; done then ends the modal loop with the same
    // number.
    if (AfdrukKeuzeSink()) AfdrukKeuzeSink()(result);
    done(result);
}

// Puts the current picture in the label and starts at full size, whatever zoom the previous
// showing ended with. The pixmap is a copy: later drawing on picture_ appears only at the next
// show.
void TfmPreview::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    Image1->setPixmap(QPixmap::fromImage(picture_));
    volle_ = picture_.size();
    Image1->resize(volle_);
    bbZoomUit->setEnabled(true);
    bbZoomIn->setEnabled(false);
    Image1->setCursor(Qt::OpenHandCursor);
}

// Shrinks the page to fit the scroll box, taking the tighter direction so the proportions stay. A
// page of 1400 by 2000 in a box of 1000 by 800 gives ratios 1.4 and 2.5; 2.5 wins and the label
// becomes 560 by 800. A page that already fits keeps its size, and only the buttons change over.
void TfmPreview::ZoomUit() {
    Image1->unsetCursor();
    const double ratio = std::max(double(volle_.height()) / ScrollBox1->height(),
                                  double(volle_.width()) / ScrollBox1->width());
    if (ratio > 1) Image1->resize(int(volle_.width() / ratio), int(volle_.height() / ratio));
    bbZoomUit->setEnabled(false);
    bbZoomIn->setEnabled(true);
}

void TfmPreview::ZoomIn() {
    Image1->setCursor(Qt::OpenHandCursor);
    Image1->resize(volle_);
    bbZoomUit->setEnabled(true);
    bbZoomIn->setEnabled(false);
}

void TfmPreview::Wheel(int delta) {
    // A usual wheel notch of 120 moves the page 30 pixels. Turning away from the user gives a
    // positive delta, hence the subtraction below; the scroll bar itself keeps the value within
    // its range.
    wheelStap_ = delta / 4;
    QScrollBar* bar = ScrollBox1->verticalScrollBar();
    bar->setValue(bar->value() - wheelStap_);
}

void TfmPreview::wheelEvent(QWheelEvent* e) {
    Wheel(e->angleDelta().y());
    e->accept();
}

bool TfmPreview::eventFilter(QObject* watched, QEvent* e) {
    if (watched == ScrollBox1->viewport() && e->type() == QEvent::Wheel) {
        Wheel(static_cast<QWheelEvent*>(e)->angleDelta().y());
        // Handled here; passing it on would make the scroll area scroll a second time.
        return true;
    }
    if (watched == Image1 || watched == Image2) {
        switch (e->type()) {
            case QEvent::MouseButtonPress:
                dragging_ = true;
                // The grabbed point is in the label's own coordinates and stays fixed during the
                // drag. Pressed at x 300 and moved to 280, the bar goes up by 20, the label shifts
                // 20 to the left and the pointer is over 300 again. Updating the point on every
                // move would break this.
                dragPunt_ = static_cast<QMouseEvent*>(e)->position().toPoint();
                return true;
            case QEvent::MouseMove:
                if (dragging_) {
                    const QPoint p = static_cast<QMouseEvent*>(e)->position().toPoint();
                    QScrollBar* h = ScrollBox1->horizontalScrollBar();
                    QScrollBar* v = ScrollBox1->verticalScrollBar();
                    h->setValue(h->value() + dragPunt_.x() - p.x());
                    v->setValue(v->value() + dragPunt_.y() - p.y());
                }
                // A move without a drag is left to the label.
                return dragging_;
            case QEvent::MouseButtonRelease:
                dragging_ = false;
                return true;
            default:
                break;
        }
    }
    return QDialog::eventFilter(watched, e);
}
