#pragma once
// Shared by the print windows' tests: the offscreen window system with a
// registry store of the test's own, documents of a few pages built straight
// from bands, real toolkit keys, and a window's picture.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QWidget>
#include <memory>

#include "library/print/TMPrintDocument.h"
#include "library/print/tests/PrintTestSupport.h"
#include "platform/windows/Forms.h"
#include "platform/windows/tests/WindowsTestSupport.h"

namespace printui_test {

// The bands a document's images show; they outlive the document.
struct TSampleDocument {
    std::unique_ptr<TMPrintBand> Band;
    std::unique_ptr<TMPrintDocument> Doc;

    // One image of the band showing `text` at (left, top) of the page.
    void Place(TMPrintPage* page, const AnsiString& text, int left, int top) {
        Band->Fields()->GetFields(0)->GetLines()->SetText(text);
        const int width = Doc->TextMode() ? 20 : 1500, height = Doc->TextMode() ? 1 : 100;
        TRect rect{left, top, left + width, top + height};
        page->AddBandImage(Band.get(), rect, TMPrintRecordDescription{}, maLeftTop, maLeftTop, false, false);
    }
};

// `pages` graphic A4-like pages, page 1 with two sub-pages when there are
// at least two pages; every page and sub-page names itself.
inline TSampleDocument GraphicDocument(int pages) {
    TSampleDocument sample{GraphicTextBand("", 1500, 100), std::make_unique<TMPrintDocument>(false)};
    for (int i = 0; i < pages; ++i) {
        auto* page = new TMPrintPage(sample.Doc.get(), nullptr);
        sample.Place(page, "Strona " + IntToStr(i + 1), 200, 200);
        if (i != 1) continue;
        for (int s = 0; s < 2; ++s)
            sample.Place(new TMPrintPage(sample.Doc.get(), page), "Dalej " + IntToStr(s + 1), 200, 200);
    }
    return sample;
}

// Text-mode pages of 80 normal and 135 condensed characters, 20 lines.
inline TSampleDocument TextDocument(int pages) {
    TSampleDocument sample{TextLineBand(20, ""), std::make_unique<TMPrintDocument>(true)};
    sample.Doc->SetTextHeight(20);
    for (int i = 0; i < pages; ++i) {
        auto* page = new TMPrintPage(sample.Doc.get(), nullptr);
        sample.Place(page, "Strona " + IntToStr(i + 1), 2, 1);
    }
    return sample;
}

// A key through the toolkit, as the keyboard gives it: to an open popup
// (a combo box's dropped list), else to the focused window.
inline QWidget* KeyTarget() {
    QWidget* popup = QApplication::activePopupWidget();
    return popup ? popup : QApplication::focusWidget();
}

inline void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = QString()) {
    QWidget* target = KeyTarget();
    ASSERT_NE(target, nullptr) << "no window has the focus";
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(KeyTarget() ? KeyTarget() : target, &release);
    Application->ProcessMessages();
}

inline void Type(const std::string& text) {
    for (char c : text) Key(static_cast<Qt::Key>(c), Qt::NoModifier, QString(QChar(c)));
}

inline QImage Picture(TWinControl* control) {
    Application->ProcessMessages();
    return control->Widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The offscreen window system and a registry store in a folder of the test.
class TWindowsTest : public testing::Test {
protected:
    void SetUp() override { windows_test::StartOffscreen(); }
    TTestFolder Folder;
};

}  // namespace printui_test
