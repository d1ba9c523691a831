#include "platform/windows/ListBox.h"

#include <QListWidget>
#include <QScrollBar>

#include "platform/Text.h"
#include "platform/windows/detail/WindowBridge_p.h"

using namespace brassel_windows_detail;

TCustomListBox::TCustomListBox(TComponent* owner) : TWinControl(owner), FItems(std::make_unique<TStringList>()) {}

TCustomListBox::~TCustomListBox() = default;

void TCustomListBox::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    params.Popup = FPopup;
}

QWidget* TCustomListBox::CreateWidget(QWidget* parentWidget) {
    auto* list = new TBridgedWidget<QListWidget>(Bridge(), parentWidget);
    Bridge()->Wrapped = true;
    if (FPopup) {
        list->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                             Qt::WindowDoesNotAcceptFocus);
        list->setAttribute(Qt::WA_ShowWithoutActivating);
        list->setFocusPolicy(Qt::NoFocus);
    }
    list->setUniformItemSizes(true);
    list->setMouseTracking(true);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Fill();
    return list;
}

void TCustomListBox::Fill() {
    auto* list = dynamic_cast<QListWidget*>(Widget());
    if (!list) return;
    list->clear();
    for (int i = 0; i < FItems->Count(); ++i) {
        auto* item = new QListWidgetItem(ToQt(FItems->Strings(i)), list);
        item->setSizeHint(QSize(0, FItemHeight));
    }
    if (FItemIndex >= FItems->Count()) FItemIndex = -1;
    list->setCurrentRow(FItemIndex);
}

void TCustomListBox::ItemsChanged() {
    FItemIndex = -1;
    Fill();
}

int TCustomListBox::ItemIndex() const {
    if (auto* list = dynamic_cast<QListWidget*>(Widget())) return list->currentRow();
    return FItemIndex;
}

void TCustomListBox::SetItemIndex(int index) {
    FItemIndex = index >= 0 && index < FItems->Count() ? index : -1;
    if (auto* list = dynamic_cast<QListWidget*>(Widget())) {
        list->setCurrentRow(FItemIndex);
        if (FItemIndex < 0) list->clearSelection();
    }
}

void TCustomListBox::SetItemHeight(int height) {
    FItemHeight = std::max(height, 1);
    Fill();
}

int TCustomListBox::ItemAtPos(TPoint p) const {
    auto* list = dynamic_cast<QListWidget*>(Widget());
    if (!list) return -1;
    const QPoint at = list->viewport()->mapFrom(list, QPoint(p.X, p.Y));
    if (!list->viewport()->rect().contains(at)) return -1;
    QListWidgetItem* item = list->itemAt(at);
    return item ? list->row(item) : -1;
}

int TCustomListBox::SelectString(const AnsiString& prefix) {
    const AnsiString wanted = AnsiUpperCase(prefix);
    for (int i = 0; i < FItems->Count(); ++i) {
        if (AnsiUpperCase(FItems->Strings(i)).compare(0, wanted.size(), wanted) == 0) {
            SetItemIndex(i);
            return i;
        }
    }
    return -1;
}

void TCustomListBox::ShowPopupAt(int screenLeft, int screenTop) {
    SetBounds(screenLeft, screenTop, Width(), Height());
    HandleNeeded();
    QWidget* w = Widget();
    if (!w) return;
    w->show();
    w->raise();
}

void TCustomListBox::HidePopup() {
    if (QWidget* w = Widget()) w->hide();
}

bool TCustomListBox::PopupShown() const { return Widget() && Widget()->isVisible(); }

void TCustomListBox::WndProc(TMessage& message) {
    TWinControl::WndProc(message);
    // The toolkit's list scrolls with the keys and the wheel on its own.
    switch (message.Msg) {
        case WM_KEYDOWN:
        case WM_MOUSEWHEEL: DefaultHandler(message); break;
        default: break;
    }
}
