// A logic file that reaches for a widget: the layer check must refuse it.
#include <QString>
#include <QWidget>
