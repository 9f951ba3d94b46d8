#pragma once
// Enter and Return press the focused button as the space bar does: the
// Fusion style takes only Space. Rows of views are left to their views.
// Made once in the window (Main.qml); it watches the application's key
// events while it lives.

#include <QObject>
#include <QtQml/qqml.h>

namespace quintrel {

class EnterPressesButtons : public QObject {
    Q_OBJECT
    QML_ELEMENT

public:
    explicit EnterPressesButtons(QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace quintrel
