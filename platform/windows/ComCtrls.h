#pragma once
// The header control: a row of sections the user resizes by their right
// borders and, when asked, reorders by dragging. It is the window the
// class library's column header is drawn on, so it offers no more than
// that header uses: owner-drawn sections, border tracking with its
// events, drag reordering, a flat or a button look.

#include <functional>
#include <memory>
#include <vector>

#include "platform/windows/Controls.h"

enum TSectionTrackState { tsTrackBegin, tsTrackMove, tsTrackEnd };
enum THeaderSectionStyle { hsText, hsOwnerDraw };
enum THeaderStyle { hsButtons, hsFlat };

class THeaderControl;

class THeaderSection {
public:
    explicit THeaderSection(THeaderControl* header) : FHeader(header) {}
    int Index() const;
    int Left() const;
    int Right() const { return Left() + FWidth; }

    const AnsiString& Text() const { return FText; }
    void SetText(const AnsiString& text);
    int Width() const { return FWidth; }
    // Kept within MinWidth..MaxWidth.
    void SetWidth(int width);
    int MinWidth() const { return FMinWidth; }
    void SetMinWidth(int width);
    int MaxWidth() const { return FMaxWidth; }
    void SetMaxWidth(int width);
    bool AllowClick() const { return FAllowClick; }
    void SetAllowClick(bool allow) { FAllowClick = allow; }
    THeaderSectionStyle Style() const { return FStyle; }
    void SetStyle(THeaderSectionStyle style);
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool autoSize) { FAutoSize = autoSize; }

private:
    THeaderControl* FHeader;
    AnsiString FText;
    int FWidth = 50;
    int FMinWidth = 0;
    int FMaxWidth = 10000;
    bool FAllowClick = true;
    THeaderSectionStyle FStyle = hsText;
    bool FAutoSize = false;
};

using THeaderSectionNotifyEvent = std::function<void(THeaderControl* sender, THeaderSection* section)>;
using THeaderSectionTrackEvent =
    std::function<void(THeaderControl* sender, THeaderSection* section, int width, TSectionTrackState state)>;
using THeaderSectionDragEvent =
    std::function<void(THeaderControl* sender, THeaderSection* from, THeaderSection* to, bool& allowDrag)>;
using THeaderDrawSectionEvent =
    std::function<void(THeaderControl* sender, THeaderSection* section, const TRect& rect, bool pressed)>;

class THeaderControl : public TCustomControl {
    BRL_CLASS(THeaderControl, TCustomControl)
    // How far from a section's right border a press starts tracking it.
    static constexpr int BorderZone = 3;
    // How far the pointer moves before a press becomes a drag.
    static constexpr int DragThreshold = 4;

    explicit THeaderControl(TComponent* owner);
    ~THeaderControl() override;

    int SectionCount() const { return static_cast<int>(FSections.size()); }
    THeaderSection* Sections(int index) const { return FSections.at(static_cast<size_t>(index)).get(); }
    THeaderSection* AddSection();
    void DeleteSection(int index);
    void MoveSection(int from, int to);
    int IndexOf(const THeaderSection* section) const;
    // The section under a client x, or none past the last one.
    THeaderSection* SectionAt(int x) const;

    THeaderStyle Style() const { return FStyle; }
    void SetStyle(THeaderStyle style);
    bool DragReorder() const { return FDragReorder; }
    void SetDragReorder(bool value) { FDragReorder = value; }
    bool FullDrag() const { return FFullDrag; }
    void SetFullDrag(bool value) { FFullDrag = value; }
    // The section being pressed now, or none.
    THeaderSection* PressedSection() const { return FPressed; }

    THeaderSectionNotifyEvent OnSectionResize;
    THeaderSectionTrackEvent OnSectionTrack;
    THeaderSectionDragEvent OnSectionDrag;
    std::function<void(THeaderControl* sender)> OnSectionEndDrag;
    THeaderDrawSectionEvent OnDrawSection;

protected:
    void Paint() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

private:
    friend class THeaderSection;
    void DrawSection(THeaderSection* section, const TRect& rect, bool pressed);
    THeaderSection* BorderAt(int x) const;

    std::vector<std::unique_ptr<THeaderSection>> FSections;
    THeaderStyle FStyle = hsButtons;
    bool FDragReorder = false;
    bool FFullDrag = false;
    THeaderSection* FTracking = nullptr;
    int FTrackOffset = 0;  // pointer x minus the tracked border's x
    THeaderSection* FPressed = nullptr;
    bool FDragging = false;
    int FPressX = 0;
};
