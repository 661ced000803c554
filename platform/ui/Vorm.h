#pragma once

// The small pieces every form is built from: named widgets, "lies inside",
// moving on when an edit is full, the hourglass and following the focus to
// see which part of a form it leaves. Forms use these instead of writing
// their own.

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QPushButton>
#include <QString>

#include <functional>
#include <utility>

namespace ui {

// A widget of type W made with args and then parent, carrying name as its
// objectName (every widget a form names is found by that name).
template <class W, class... Args>
W* Named(QWidget* parent, const QString& name, Args&&... args) {
    auto* w = new W(std::forward<Args>(args)..., parent);
    w->setObjectName(name);
    return w;
}

// A push button that never becomes the default by having the focus (the
// form's default button stays the one Enter presses).
QPushButton* Knop(QWidget* parent, const QString& name, const QString& caption, const QString& hint = {});
// A one-line edit for at most maxLength characters; a width above 0 fixes it.
QLineEdit* Edit(QWidget* parent, const QString& name, int maxLength, int width = 0);
// A label; name may stay empty for a label nobody asks for.
QLabel* Label(QWidget* parent, const QString& text, const QString& name = {});
QGroupBox* Groep(QWidget* parent, const QString& name, const QString& title);

// A ring typed in a group: organisation (5 characters), year (4) and number
// (7) side by side, and a search button "..." with its hint.
struct RingEdits {
    QLineEdit* organ;
    QLineEdit* jaar;
    QLineEdit* ring;
    QPushButton* zoek;
};
RingEdits RingGroep(QGroupBox* groep, const QString& organ, const QString& jaar, const QString& ring,
                    const QString& zoekNaam = QStringLiteral("bbZoekRing"), const QString& hint = QStringLiteral("Zoeken ringnummer"));

// w is container or lies inside it.
inline bool LigtIn(const QWidget* w, const QWidget* container) {
    return w && container && (w == container || container->isAncestorOf(w));
}

// Moving on while typing: when the user fills edit (length characters, or
// its maximum length when length is 0) while it has the focus, next gets
// the focus as by the Tab key.
void VolgendBijVol(QLineEdit* edit, QWidget* next, int length = 0);

// A width laid out for the small dialog font of the Windows editions (an
// average character of 5 pixels), grown with the widget's font so that the
// texts fit that the width was meant for.
int Breedte(int ontwerp, const QWidget* widget);

// Runs `werk` on a thread of its own while this thread's event loop keeps
// the windows on the screen: a window the window system uncovers meanwhile
// (another window passing over it, a window manager that redraws) is drawn
// again, which a loop held by the work itself could not do, and would
// leave a black box for as long as the work lasts. Input to the windows
// (and a window's close) is dropped, and timers and socket notifiers wait
// until the work is done, so the user cannot act meanwhile. Calls and
// events posted to this thread do run meanwhile (queued calls, a window's
// update): such a call must not reach for what the work holds. The work
// touches no window; an exception it throws is thrown here. The thread
// starts with this thread's rights (a test's withdrawn rights hold there too).
void BuitenDeLus(const std::function<void()>& werk);

// The hourglass for as long as it lives.
class Zandloper {
public:
    Zandloper();
    ~Zandloper();
    Zandloper(const Zandloper&) = delete;
    Zandloper& operator=(const Zandloper&) = delete;
};

// One move of the focus: from `van` to `naar` (either may be null).
struct FocusWissel {
    QWidget* van = nullptr;
    QWidget* naar = nullptr;
    // The focus leaves part (part or a widget inside it) for somewhere else.
    bool Verlaat(const QWidget* part) const { return LigtIn(van, part) && !LigtIn(naar, part); }
    // The focus comes into part from outside it.
    bool Betreedt(const QWidget* part) const { return LigtIn(naar, part) && !LigtIn(van, part); }
    // The focus goes to a widget of form (not to another window or nowhere).
    bool NaarBinnen(const QWidget* form) const { return naar && form->isAncestorOf(naar); }
};

// Follows the focus for a form: every move of the focus while the form is
// visible goes to the handler. A member of the form; it lets go when it is
// destroyed (before the form's widgets go) or when Stop is called.
class FocusVolger {
public:
    FocusVolger() = default;
    ~FocusVolger() { Stop(); }
    FocusVolger(const FocusVolger&) = delete;
    FocusVolger& operator=(const FocusVolger&) = delete;

    void Volg(QWidget* form, std::function<void(const FocusWissel&)> handler);
    void Stop();

private:
    QMetaObject::Connection connection_;
};

}  // namespace ui
