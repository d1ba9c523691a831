#pragma once
// Shared by the window layer's tests: the offscreen window system, a
// control that writes down every message it receives, and a clock of the
// test's own.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/Clock.h"
#include "platform/windows/Controls.h"
#include "platform/windows/Forms.h"

namespace windows_test {

inline void StartOffscreen() {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    Application->Initialize();
}

inline TColor PixelOf(const QImage& image, int x, int y) {
    const QRgb p = image.pixel(x, y);
    return RGB(qRed(p), qGreen(p), qBlue(p));
}

// The picture as a PNG of a palette when it has no more than 256 colours
// (every pixel kept as it is, a third of the bytes), else as it is.
inline QImage SmallestLossless(const QImage& image) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    QList<QRgb> palette;
    std::unordered_set<QRgb> seen;
    for (int y = 0; y < rgb.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            if (seen.insert(line[x]).second) {
                if (palette.size() == 256) return rgb;
                palette.push_back(line[x]);
            }
    }
    return rgb.convertToFormat(QImage::Format_Indexed8, palette, Qt::ThresholdDither | Qt::AvoidDither);
}

// Compares a picture with a reference picture kept beside the tests (made
// once, checked by eye), named by its path from the source root without
// ".png": every channel within `tolerance`. With BRASSEL_WRITE_REFERENCES=1
// the picture is written as the new reference instead, as small as it goes
// without a pixel changed, so the tree stays small.
inline void ExpectLikeReference(const QImage& image, const std::string& name, int tolerance = 8) {
    const std::string path = std::string(TEST_SOURCE_DIR) + "/../../" + name + ".png";
    const char* write = std::getenv("BRASSEL_WRITE_REFERENCES");
    if (write && std::string(write) == "1") {
        ASSERT_TRUE(SmallestLossless(image).save(QString::fromStdString(path), "PNG", 0)) << path;
        return;
    }
    QImage reference;
    ASSERT_TRUE(reference.load(QString::fromStdString(path), "PNG")) << "no reference picture " << path;
    const QImage actual = image.convertToFormat(QImage::Format_RGB32);
    reference = reference.convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(actual.size(), reference.size()) << name;
    int differing = 0;
    for (int y = 0; y < actual.height(); ++y)
        for (int x = 0; x < actual.width(); ++x) {
            const QRgb a = actual.pixel(x, y), r = reference.pixel(x, y);
            if (std::abs(qRed(a) - qRed(r)) > tolerance || std::abs(qGreen(a) - qGreen(r)) > tolerance ||
                std::abs(qBlue(a) - qBlue(r)) > tolerance)
                ++differing;
        }
    EXPECT_EQ(differing, 0) << name << ": pixels unlike the reference picture";
}

// A clock the test moves by hand; a sleep moves it on at once.
struct TFakeClock {
    static inline uint32_t Now = 1000;
    static uint32_t Read() { return Now; }
    static void Sleep(uint32_t ms) { Now += ms; }
    TFakeClock() {
        Now = 1000;
        Previous = SetClockSource(TClockSource{&TFakeClock::Read, &TFakeClock::Sleep, nullptr});
    }
    ~TFakeClock() { SetClockSource(Previous); }
    void Advance(uint32_t ms) { Now += ms; }
    TClockSource Previous;
};

// A clock that moves a millisecond at every read, so that a modal loop
// reaches its timers without any real waiting.
struct TRunningClock {
    static inline uint32_t Now = 0;
    static uint32_t Read() { return ++Now; }
    static void Sleep(uint32_t ms) { Now += ms; }
    TRunningClock() { Previous = SetClockSource(TClockSource{&TRunningClock::Read, &TRunningClock::Sleep, nullptr}); }
    ~TRunningClock() { SetClockSource(Previous); }
    TClockSource Previous;
};

inline const char* MessageName(UINT msg) {
    struct TName {
        UINT Msg;
        const char* Name;
    };
    static constexpr TName names[] = {
        {WM_CREATE, "WM_CREATE"},
        {WM_DESTROY, "WM_DESTROY"},
        {WM_SIZE, "WM_SIZE"},
        {WM_SETFOCUS, "WM_SETFOCUS"},
        {WM_KILLFOCUS, "WM_KILLFOCUS"},
        {WM_PAINT, "WM_PAINT"},
        {WM_ERASEBKGND, "WM_ERASEBKGND"},
        {WM_GETDLGCODE, "WM_GETDLGCODE"},
        {WM_KEYDOWN, "WM_KEYDOWN"},
        {WM_KEYUP, "WM_KEYUP"},
        {WM_CHAR, "WM_CHAR"},
        {WM_SYSKEYDOWN, "WM_SYSKEYDOWN"},
        {WM_SYSKEYUP, "WM_SYSKEYUP"},
        {WM_SYSCHAR, "WM_SYSCHAR"},
        {WM_TIMER, "WM_TIMER"},
        {WM_MOUSEMOVE, "WM_MOUSEMOVE"},
        {WM_LBUTTONDOWN, "WM_LBUTTONDOWN"},
        {WM_LBUTTONUP, "WM_LBUTTONUP"},
        {WM_LBUTTONDBLCLK, "WM_LBUTTONDBLCLK"},
        {WM_MOUSEWHEEL, "WM_MOUSEWHEEL"},
        {WM_CAPTURECHANGED, "WM_CAPTURECHANGED"},
        {CM_ENTER, "CM_ENTER"},
        {CM_EXIT, "CM_EXIT"},
        {CM_DIALOGKEY, "CM_DIALOGKEY"},
        {CM_DIALOGCHAR, "CM_DIALOGCHAR"},
        {CM_MOUSEENTER, "CM_MOUSEENTER"},
        {CM_MOUSELEAVE, "CM_MOUSELEAVE"},
    };
    for (const auto& n : names)
        if (n.Msg == msg) return n.Name;
    return nullptr;
}

// The trace every traced control writes into: "name:MESSAGE" per line,
// only for the messages a scenario cares about.
struct TTrace {
    std::vector<std::string> Lines;
    std::vector<UINT> Watched;
    bool Watches(UINT msg) const {
        return Watched.empty() ? MessageName(msg) != nullptr
                               : std::find(Watched.begin(), Watched.end(), msg) != Watched.end();
    }
    void Add(const std::string& line) { Lines.push_back(line); }
    void Clear() { Lines.clear(); }
};

template <class Base>
class TTraced : public Base {
public:
    TTraced(TComponent* owner, TTrace& trace, const char* name) : Base(owner), FTrace(trace) { Base::SetName(name); }
    void WndProc(TMessage& m) override {
        if (FTrace.Watches(m.Msg)) {
            const char* n = MessageName(m.Msg);
            FTrace.Add(std::string(Base::Name()) + ":" + (n ? n : std::to_string(m.Msg)));
        }
        Base::WndProc(m);
    }
    LRESULT DlgCode = 0;

protected:
    TTrace& FTrace;
};

}  // namespace windows_test
