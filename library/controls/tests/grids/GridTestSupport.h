#pragma once
// Shared by the grid, header and editor tests: a header whose extent is its
// width, a control bound to masters that writes down what it hears, and
// the offscreen window system.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QWidget>
#include <string>
#include <vector>

#include "library/controls/TMSections.h"
#include "platform/windows/Forms.h"

namespace grid_test {

inline void StartOffscreen() {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    Application->Initialize();
}

// A real mouse event at a point of the widget, as the window system sends it.
inline void SendMouse(QWidget* widget, QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons held,
                      Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QMouseEvent event(type, QPointF(p), widget->mapToGlobal(QPointF(p)), button, held, modifiers);
    QApplication::sendEvent(widget, &event);
    QApplication::processEvents();
}
inline void Press(QWidget* w, QPoint p, Qt::KeyboardModifiers m = Qt::NoModifier) {
    SendMouse(w, QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton, m);
}
inline void Release(QWidget* w, QPoint p, Qt::KeyboardModifiers m = Qt::NoModifier) {
    SendMouse(w, QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton, m);
}
inline void MoveHeld(QWidget* w, QPoint p) { SendMouse(w, QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton); }
// Press, move there in a few steps with the button held, release.
inline void Drag(QWidget* w, QPoint from, QPoint to) {
    Press(w, from);
    for (int step = 1; step <= 4; ++step) MoveHeld(w, from + (to - from) * step / 4);
    Release(w, to);
}

inline TColor PixelOf(const QImage& image, int x, int y) {
    const QRgb p = image.pixel(x, y);
    return RGB(qRed(p), qGreen(p), qBlue(p));
}

// A master with nothing to paint: its extent is its width, and it counts
// the repaints it was asked for.
template <class Base>
class TPlainMaster : public Base {
public:
    explicit TPlainMaster(TComponent* owner, int extent = 0) : Base(owner) {
        this->SetBounds(0, 0, extent, extent);
        this->AfterConstruction();
    }
    ~TPlainMaster() override { this->BeforeDestruction(); }
    int GetBeginPos() override { return 0; }
    int GetFullSize() override { return std::is_base_of_v<TMCustomLeader, Base> ? this->Height() : this->Width(); }
    void RedrawSection(int index) override { Redrawn.push_back(index); }
    // Sections of these sizes, all active.
    void AddSections(std::initializer_list<int> sizes) {
        for (int size : sizes) this->Sections()->Add()->SetSize(size);
    }
    std::vector<int> Redrawn;
};
using TPlainHeader = TPlainMaster<TMCustomHeader>;
using TPlainLeader = TPlainMaster<TMCustomLeader>;

inline const char* NotificationName(TMSlaveNotification n) {
    static const char* const names[] = {"HeaderSet", "HeaderReset", "HeaderScroll", "HeaderUpdate",
                                        "LeaderSet", "LeaderReset", "LeaderScroll", "LeaderUpdate"};
    return names[n];
}

// A control bound to masters through its slave, answering its client size
// like a grid and writing "name:Notification:index" for each notice.
class TBoundControl : public TWinControl {
public:
    TBoundControl(TComponent* owner, std::string name, std::vector<std::string>& log)
        : TWinControl(owner), Slave(new TMSlave(this, this)), FLabel(std::move(name)), FLog(log) {
        Slave->OnNotify = [this](TMSlave*, TMSlaveNotification n, int index) {
            FLog.push_back(FLabel + ":" + NotificationName(n) + ":" + std::to_string(index));
        };
        Slave->OnGetSize = [this](TMSlave*, int& width, int& height) {
            width = ClientWidth();
            height = ClientHeight();
        };
    }
    TMSlave* Slave;

private:
    std::string FLabel;
    std::vector<std::string>& FLog;
};

}  // namespace grid_test
