#pragma once

#include <QObject>
#include <QString>
#include <QTest>
#include <QWidget>

namespace kelmora::testing {

// The control of that object name below `window`, as the user and accessibility tools find
// it; a test without it cannot go on.
template <typename T = QWidget>
T* Child(const QObject* window, const char* name) {
    T* child = window->findChild<T*>(QString::fromLatin1(name));
    if (child == nullptr) qFatal("control %s missing", name);
    return child;
}

// A left click on the control of that name.
inline void Click(const QObject* window, const char* name) {
    QTest::mouseClick(Child<QWidget>(window, name), Qt::LeftButton);
}

}  // namespace kelmora::testing
