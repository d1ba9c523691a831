/*
 * Keeps a list box's texts in a string list of its own and shows them through the toolkit's list
 * widget. Fill copies the strings into the widget as rows, so a change of them shows once
 * ItemsChanged has run. While there is a widget its current row is the selection; without one the
 * stored index stands in. Mouse events reach the control through a filter on the widget's viewport
 * and keys through KeyDown, while a delegate hands owner-drawn rows back to DrawItem, which reads
 * the strings directly.
 */
#include "platform/windows/ListBox.h"

#include <QApplication>
#include <QCoreApplication>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <algorithm>

#include "platform/Text.h"
#include "platform/windows/PopupWindow.h"
#include "platform/windows/detail/WindowBridge_p.h"

using namespace brassel_windows_detail;

namespace {

// Owner-drawn items: each is painted by its list box on a canvas of the
// item's size, then shown.
class TOwnerDrawDelegate : public QStyledItemDelegate {
public:
    TOwnerDrawDelegate(TCustomListBox* list, QObject* parent) : QStyledItemDelegate(parent), FList(list) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QRect r = option.rect;
        if (r.width() <= 0 || r.height() <= 0) return;
        auto context = TDeviceContext::CreateImage(r.width(), r.height());
        TCanvas canvas(context.get());
        canvas.Font()->Assign(FList->Font());
        TOwnerDrawState state;
        if (option.state & QStyle::State_Selected) state.Include(odSelected);
        if (option.state & QStyle::State_HasFocus) state.Include(odFocused);
        // The rectangle starts at 0, 0 because the canvas covers just this row; drawImage then
        // puts the picture at the row's place.
        FList->DrawItem(index.row(), &canvas, TRect{0, 0, r.width(), r.height()}, state);
        painter->drawImage(r.topLeft(), ImageOf(*context));
    }

private:
    TCustomListBox* FList;
};

// The toolkit's list takes the mouse in its viewport, a child widget the
// layer does not see: its mouse events go to the list's own window as
// well, at the list's coordinates, and then on to the viewport.
class TViewportMouse : public QObject {
public:
    explicit TViewportMouse(QListWidget* list) : QObject(list), FList(list) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::MouseMove: {
                auto* mouse = static_cast<QMouseEvent*>(event);
                // The viewport can sit inside a frame, so its own coordinates may differ from the
                // list's by that offset.
                const QPointF at = FList->viewport()->mapTo(FList, mouse->position());
                QMouseEvent copy(TypeOf(*mouse), at, mouse->globalPosition(), mouse->button(), mouse->buttons(),
                                 mouse->modifiers());
                // A handler of the copied event may destroy the list, and with it the viewport and
                // this filter. The guarded pointer is a local, so it can still be read then;
                // returning true keeps the event from going on to a viewport that is gone.
                QPointer<QListWidget> list(FList);
                QCoreApplication::sendEvent(FList, &copy);
                if (!list) return true;
                return false;
            }
            default: return QObject::eventFilter(watched, event);
        }
    }

private:
    // A second press soon after the first, at its place, is a double click
    // for the list's window, whether or not the toolkit made one of it: on
    // a real X server the toolkit gives the list's viewport two presses.
    QEvent::Type TypeOf(const QMouseEvent& mouse) {
        // The toolkit has paired the presses itself here, so the next press starts a new pair.
        if (mouse.type() == QEvent::MouseButtonDblClick) {
            FPressed = false;
            return mouse.type();
        }
        if (mouse.type() != QEvent::MouseButtonPress) return mouse.type();
        const QPoint at = mouse.globalPosition().toPoint();
        // With an interval of 400 ms, presses of one button at 1000 and 1200 make a double click
        // if the pointer hardly moved. Screen coordinates are compared, so a list that moves
        // between the presses does not disturb the measure.
        const bool twice = FPressed && mouse.button() == FButton &&
                           mouse.timestamp() - FPressTime < static_cast<quint64>(QApplication::doubleClickInterval()) &&
                           (at - FPressAt).manhattanLength() <= QApplication::startDragDistance();
        // A press that completed a pair cannot open another: three quick presses give press,
        // double click, press.
        FPressed = !twice;
        FButton = mouse.button();
        FPressTime = mouse.timestamp();
        FPressAt = at;
        return twice ? QEvent::MouseButtonDblClick : QEvent::MouseButtonPress;
    }

    QListWidget* FList;
    bool FPressed = false;
    Qt::MouseButton FButton = Qt::NoButton;
    quint64 FPressTime = 0;
    QPoint FPressAt;
};

}  // namespace

TCustomListBox::TCustomListBox(TComponent* owner) : TWinControl(owner), FItems(std::make_unique<TStringList>()) {}

TCustomListBox::~TCustomListBox() = default;

void TCustomListBox::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    // The popup flag is read here and in CreateWidget, so SetPopup has to come before the window
    // is made.
    params.Popup = FPopup;
}

QWidget* TCustomListBox::CreateWidget(QWidget* parentWidget) {
    auto* list = new TBridgedWidget<QListWidget>(Bridge(), parentWidget);
    Bridge()->Wrapped = true;
    if (FPopup) MakeFloatingPopup(list);
    // Fill gives every row the same height, so the view may measure one row and use the result for
    // the rest.
    list->setUniformItemSizes(true);
    list->setMouseTracking(true);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The filter and the delegate are children of the list and are deleted with it.
    list->viewport()->installEventFilter(new TViewportMouse(list));
    if (FStyle == lbOwnerDrawFixed) list->setItemDelegate(new TOwnerDrawDelegate(this, list));
    Fill();
    return list;
}

// Rebuilds all rows from the strings and then selects the stored index again, because clear drops
// the widget's selection. Without a widget it does nothing, and CreateWidget calls it later.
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

void TCustomListBox::SetStyle(TListBoxStyle style) {
    if (style == FStyle) return;
    FStyle = style;
    if (auto* list = dynamic_cast<QListWidget*>(Widget())) {
        // The view does not own its delegate, so the list is made its parent to free it.
        list->setItemDelegate(FStyle == lbOwnerDrawFixed ? new TOwnerDrawDelegate(this, list)
                                                         : new QStyledItemDelegate(list));
        list->viewport()->update();
    }
}

void TCustomListBox::DrawItem(int index, TCanvas* canvas, const TRect& rect, TOwnerDrawState state) {
    if (OnDrawItem) {
        OnDrawItem(this, index, canvas, rect, state);
        return;
    }
    const bool selected = state.Contains(odSelected);
    canvas->Brush()->SetColor(selected ? clHighlight : Color());
    canvas->FillRect(rect);
    canvas->Font()->SetColor(selected ? clHighlightText : Font()->Color());
    canvas->Brush()->SetStyle(bsClear);
    // The index comes from the widget's rows, which can outnumber the strings until ItemsChanged
    // runs; such a row gets its background only.
    if (index >= 0 && index < FItems->Count()) canvas->TextOut(rect.Left + 2, rect.Top, FItems->Strings(index));
}

void TCustomListBox::ItemsChanged() {
    // The old index may name another text after the change, so the selection is dropped before
    // Fill would restore it.
    FItemIndex = -1;
    Fill();
}

// A click changes the widget's current row without passing through SetItemIndex, so the widget is
// asked first.
int TCustomListBox::ItemIndex() const {
    if (auto* list = dynamic_cast<QListWidget*>(Widget())) return list->currentRow();
    return FItemIndex;
}

void TCustomListBox::SetItemIndex(int index) {
    // An index outside the list means no selection; it is not moved to the nearest row.
    FItemIndex = index >= 0 && index < FItems->Count() ? index : -1;
    if (auto* list = dynamic_cast<QListWidget*>(Widget())) {
        list->setCurrentRow(FItemIndex);
        // The toolkit keeps the current row and the selection apart, so the highlight is cleared
        // as well.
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
    // Points on the frame or the scroll bar lie outside the viewport and hit no item; below the
    // last row itemAt finds none.
    if (!list->viewport()->rect().contains(at)) return -1;
    QListWidgetItem* item = list->itemAt(at);
    return item ? list->row(item) : -1;
}

int TCustomListBox::SelectString(const AnsiString& prefix) {
    const AnsiString wanted = AnsiUpperCase(prefix);
    for (int i = 0; i < FItems->Count(); ++i) {
        // Just the first characters are compared, as many as the prefix has: "ba" finds "Bar" but
        // not "B". An empty prefix matches the first item, and without a match the selection stays
        // as it was.
        if (AnsiUpperCase(FItems->Strings(i)).compare(0, wanted.size(), wanted) == 0) {
            SetItemIndex(i);
            return i;
        }
    }
    return -1;
}

void TCustomListBox::ShowPopupAt(int screenLeft, int screenTop) { ShowPopupWindow(this, screenLeft, screenTop); }

void TCustomListBox::HidePopup() { HidePopupWindow(this); }

bool TCustomListBox::PopupShown() const { return PopupWindowShown(this); }

// The keys that move the selection, also when another control sends them
// on (a popup list driven from its editor).
void TCustomListBox::WMGetDlgCodeListBox(TMessage& m) { m.Result = DLGC_WANTARROWS | DLGC_WANTCHARS; }

void TCustomListBox::KeyDown(int& key, TShiftState shift) {
    // The base goes first and may change the key, which is passed by reference; the switch below
    // acts on what is left of it.
    TWinControl::KeyDown(key, shift);
    const int count = FItems->Count();
    if (count == 0) return;
    // A page is one row less than fits, so a row of the old page stays in view: height 130 with
    // rows of 13 gives 9. It is at least 1, so that the page keys move in a very low list too.
    const int page = std::max(Height() / std::max(FItemHeight, 1) - 1, 1);
    const int current = ItemIndex();
    int target = current;
    switch (key) {
        case VK_UP: target = current < 0 ? 0 : current - 1; break;
        case VK_DOWN: target = current + 1; break;
        case VK_PRIOR: target = current - page; break;
        // With nothing selected the first page counts from the top, so a page of 9 selects index
        // 8.
        case VK_NEXT: target = current < 0 ? page - 1 : current + page; break;
        case VK_HOME: target = 0; break;
        case VK_END: target = count - 1; break;
        default: return;
    }
    // Targets past either end stop at the first or last item. A zeroed key marks it as used, while
    // keys that left through the default case, and all keys in an empty list, keep their value.
    SetItemIndex(std::clamp(target, 0, count - 1));
    key = 0;
}
