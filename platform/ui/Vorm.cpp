#include "platform/ui/Vorm.h"

#include <QApplication>
#include <QEventLoop>
#include <QHBoxLayout>

#include <algorithm>
#include <exception>
#include <thread>
#include <cmath>

namespace ui {

QPushButton* Knop(QWidget* parent, const QString& name, const QString& caption, const QString& hint) {
    auto* b = Named<QPushButton>(parent, name, caption);
    b->setAutoDefault(false);
    if (!hint.isEmpty()) b->setToolTip(hint);
    return b;
}

QLineEdit* Edit(QWidget* parent, const QString& name, int maxLength, int width) {
    auto* e = Named<QLineEdit>(parent, name);
    e->setMaxLength(maxLength);
    if (width > 0) e->setFixedWidth(width);
    return e;
}

QLabel* Label(QWidget* parent, const QString& text, const QString& name) {
    auto* l = new QLabel(text, parent);
    if (!name.isEmpty()) l->setObjectName(name);
    return l;
}

QGroupBox* Groep(QWidget* parent, const QString& name, const QString& title) {
    return Named<QGroupBox>(parent, name, title);
}

RingEdits RingGroep(QGroupBox* groep, const QString& organ, const QString& jaar, const QString& ring, const QString& zoekNaam,
                    const QString& hint) {
    RingEdits r{Edit(groep, organ, 5, 60), Edit(groep, jaar, 4, 50), Edit(groep, ring, 7, 80),
                Knop(groep, zoekNaam, QStringLiteral("..."), hint)};
    r.zoek->setFixedWidth(28);
    auto* rij = new QHBoxLayout(groep);
    for (QWidget* w : std::initializer_list<QWidget*>{r.organ, r.jaar, r.ring, r.zoek}) rij->addWidget(w);
    rij->addStretch();
    return r;
}

void VolgendBijVol(QLineEdit* edit, QWidget* next, int length) {
    QObject::connect(edit, &QLineEdit::textEdited, next, [edit, next, length](const QString& text) {
        if (edit->hasFocus() && text.size() >= (length > 0 ? length : edit->maxLength()))
            next->setFocus(Qt::TabFocusReason);
    });
}

int Breedte(int ontwerp, const QWidget* widget) {
    const double factor = std::max(1.0, widget->fontMetrics().averageCharWidth() / 5.0);
    return int(std::lround(ontwerp * factor));
}

namespace {

// While the work runs, nothing that would make the program act reaches a
// window: input of any kind (also input posted as events, which the loop's
// own exclusion does not hold back), drags, and a window's close (the close
// box of the main window clicked again: that would close the program beside
// the work). They are dropped, not kept for later.
class GeenInvoer : public QObject {
protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        switch (event->type()) {
            case QEvent::Close:
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
            case QEvent::ShortcutOverride:
            case QEvent::Shortcut:
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::MouseMove:
            case QEvent::Wheel:
            case QEvent::ContextMenu:
            case QEvent::TouchBegin:
            case QEvent::TouchUpdate:
            case QEvent::TouchEnd:
            case QEvent::TabletPress:
            case QEvent::TabletRelease:
            case QEvent::TabletMove:
            case QEvent::DragEnter:
            case QEvent::DragMove:
            case QEvent::Drop:
            case QEvent::InputMethod: return true;
            default: return QObject::eventFilter(object, event);
        }
    }
};

}  // namespace

void BuitenDeLus(const std::function<void()>& werk) {
    if (!QCoreApplication::instance()) {
        werk();
        return;
    }
    GeenInvoer geenInvoer;
    QCoreApplication::instance()->installEventFilter(&geenInvoer);
    struct Weg {
        GeenInvoer& filter;
        ~Weg() { QCoreApplication::instance()->removeEventFilter(&filter); }
    } weg{geenInvoer};
    QEventLoop wacht;
    std::exception_ptr fout;
    std::thread draad([&] {
        try {
            werk();
        } catch (...) {
            fout = std::current_exception();
        }
        // Posted to the loop's own thread: it ends the loop there, also when
        // the loop has not begun yet.
        QMetaObject::invokeMethod(&wacht, &QEventLoop::quit, Qt::QueuedConnection);
    });
    wacht.exec(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers | QEventLoop::X11ExcludeTimers);
    draad.join();
    // The input the window system brought meanwhile, which the loop held
    // back, goes now, into the filter.
    QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers | QEventLoop::X11ExcludeTimers);
    if (fout) std::rethrow_exception(fout);
}

Zandloper::Zandloper() { QApplication::setOverrideCursor(Qt::WaitCursor); }
Zandloper::~Zandloper() { QApplication::restoreOverrideCursor(); }

void FocusVolger::Volg(QWidget* form, std::function<void(const FocusWissel&)> handler) {
    Stop();
    connection_ = QObject::connect(qApp, &QApplication::focusChanged, form,
                                   [form, handler = std::move(handler)](QWidget* van, QWidget* naar) {
                                       if (form->isVisible()) handler(FocusWissel{van, naar});
                                   });
}

void FocusVolger::Stop() {
    if (connection_) QObject::disconnect(connection_);
    connection_ = {};
}

}  // namespace ui
