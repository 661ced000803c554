/*
 * Declares a QObject subclass whose one method returns a number.
 */
#pragma once

#include <QObject>

class Eerste : public QObject {
public:
    int Waarde() const;
};
