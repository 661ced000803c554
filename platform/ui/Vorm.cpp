#include "platform/ui/Vorm.h"

#include <QApplication>
#include <QHBoxLayout>

#include <algorithm>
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
