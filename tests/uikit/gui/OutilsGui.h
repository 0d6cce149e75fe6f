#pragma once

// Helpers of the kit's widget tests: act on a window once the code under test has shown it (a
// zero-delay timer, so that a modal loop runs it), without any wait.
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace OutilsGui {

// Runs f on the first visible top-level window of type T once the event loop turns; tries again
// on the next turns (at most 50) while none is shown.
template <typename T> void QuandVisible(std::function<void(T*)> f, int essais = 50)
{
    QTimer::singleShot(0, [f, essais] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* t = dynamic_cast<T*>(w); t && t->isVisible()) {
                f(t);
                return;
            }
        if (essais > 0)
            QuandVisible<T>(f, essais - 1);
    });
}

// A window shown and made the active one (the panels commit only in the active window).
inline void Activer(QWidget* w)
{
    w->show();
    w->activateWindow();
    QApplication::setActiveWindow(w);
    QCoreApplication::processEvents();
}

} // namespace OutilsGui
