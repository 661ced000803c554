#pragma once

// A captioned group of radio buttons with an item index, like the radio
// groups of the forms: -1 when nothing is chosen.

#include <QButtonGroup>
#include <QGroupBox>
#include <QRadioButton>
#include <QStringList>
#include <QVBoxLayout>

class TRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    TRadioGroup(const QString& name, const QString& caption, QWidget* parent = nullptr)
        : QGroupBox(caption, parent), group_(new QButtonGroup(this)), layout_(new QVBoxLayout(this)) {
        setObjectName(name);
        connect(group_, &QButtonGroup::idClicked, this, &TRadioGroup::Clicked);
    }

    void SetItems(const QStringList& items) {
        for (QAbstractButton* b : group_->buttons()) {
            group_->removeButton(b);
            delete b;
        }
        for (int i = 0; i < items.size(); ++i) {
            auto* b = new QRadioButton(items[i], this);
            group_->addButton(b, i);
            layout_->addWidget(b);
        }
    }
    int ItemIndex() const { return group_->checkedId(); }
    void SetItemIndex(int index) {
        if (QAbstractButton* b = group_->button(index)) b->setChecked(true);
    }
    QRadioButton* Item(int index) const { return qobject_cast<QRadioButton*>(group_->button(index)); }

signals:
    // The user chose an item.
    void Clicked(int index);

private:
    QButtonGroup* group_;
    QVBoxLayout* layout_;
};
