#pragma once

#include <QProxyStyle>

// The program's style: the platform's style with the chevron of a full menu
// bar or tool bar drawn here. The platform style reads that picture from an
// image file, which at start-up loads the image plugins only for it.
class TVudaStijl : public QProxyStyle {
    Q_OBJECT
public:
    explicit TVudaStijl(const QString& baseStyle);
    QIcon standardIcon(StandardPixmap pixmap, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};
