#pragma once

#include <QProxyStyle>

// The program's style: the platform's style with a few things drawn here.
// The chevron of a full menu bar or tool bar: the platform style reads that
// picture from an image file, which at start-up loads the image plugins only
// for it. The tool bar's band and the progress bar: see drawControl.
class TVudaStijl : public QProxyStyle {
    Q_OBJECT
public:
    explicit TVudaStijl(const QString& baseStyle);
    QIcon standardIcon(StandardPixmap pixmap, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
};
