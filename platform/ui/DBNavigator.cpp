/*
 * Steps a dataset's cursor from four tool buttons and keeps their enabled states in line with it.
 * A press goes through Click to one cursor move, and both a click and an event from the source end
 * in UpdateButtons, which works the states out afresh from the view size and position. The
 * listener handle belongs to the current source, so it is given back before another is taken.
 */
#include "platform/ui/DBNavigator.h"

#include <QHBoxLayout>
#include <QStyle>

#include "platform/db/Dataset.h"
#include "platform/ui/Dialogs.h"

namespace ui {

DBNavigator::DBNavigator(QWidget* parent) : QWidget(parent) {
    auto* lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    const QStyle::StandardPixmap icons[] = {QStyle::SP_MediaSkipBackward, QStyle::SP_MediaSeekBackward,
                                            QStyle::SP_MediaSeekForward, QStyle::SP_MediaSkipForward};
    const char* names[] = {"nbFirst", "nbPrior", "nbNext", "nbLast"};
    // k is both the Knop value and the index into icons, names and buttons_, so the arrays must
    // keep the enum's order.
    for (int k = First; k <= Last; ++k) {
        auto* b = new QToolButton(this);
        b->setObjectName(names[k]);
        b->setIcon(style()->standardIcon(icons[k]));
        b->setAutoRaise(false);
        b->setFixedSize(25, 25);
        connect(b, &QToolButton::clicked, this, [this, k] { Click(Knop(k)); });
        lay->addWidget(b);
        buttons_[k] = b;
    }
    // Runs only after the loop, since it dereferences all four pointers.
    UpdateButtons();
}

DBNavigator::~DBNavigator() {
    if (src_) src_->Unlisten(listen_);
}

void DBNavigator::SetDataSource(db::DataSource* src) {
    if (src_) src_->Unlisten(listen_);
    src_ = src;
    listen_ = src_ ? src_->Listen([this](db::DataEvent e, db::Field*) {
        // The pointer is dropped here so that the destructor and SetDataSource make no Unlisten
        // call on a detached source.
        if (e == db::DataEvent::Detach) {
            src_ = nullptr;
            listen_ = 0;
        }
        UpdateButtons();
    })
                   : 0;
    UpdateButtons();
}

void DBNavigator::Click(Knop k) {
    db::Dataset* ds = src_ && src_->Enabled() ? src_->DataSet() : nullptr;
    if (!ds || !ds->Active()) return;
    Guard([&] {
        switch (k) {
            case First: ds->First(); break;
            case Prior: ds->Prior(); break;
            case Next: ds->Next(); break;
            case Last: ds->Last(); break;
        }
    });
    UpdateButtons();
}

void DBNavigator::UpdateButtons() {
    db::Dataset* ds = src_ && src_->Enabled() ? src_->DataSet() : nullptr;
    const bool open = ds && ds->Active() && ds->ViewSize() > 0;
    const int pos = open ? ds->CurrentPos() : -1;
    const int n = open ? ds->ViewSize() : 0;
    buttons_[First]->setEnabled(open && pos > 0);
    buttons_[Prior]->setEnabled(open && pos > 0);
    // With 5 records, position 4 gives 4 < 4, so Next and Last go off.
    buttons_[Next]->setEnabled(open && pos < n - 1);
    buttons_[Last]->setEnabled(open && pos < n - 1);
}

}  // namespace ui
