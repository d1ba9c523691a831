#pragma once
// The buttons of the status-button bar and their collection.
//
// Every property change of a button becomes the smallest repaint its bar
// needs: one button (Enabled, ShowAsDefault), or a new layout (anything
// that changes a width or what is shown). While an update bracket is open
// the collection keeps a snapshot of how each button looked, so closing
// the bracket lays the bar out again only when something visible changed.
//
// Names follow the rule of NamedItems.h with the numbers 531-536, which the
// filter and tool buttons share; a button without a name takes one made
// from its caption, and a caption equal to the name follows the name.

#include <functional>
#include <vector>

#include "platform/TCollection.h"
#include "platform/windows/ActnList.h"

class TMStatusButton;
class TMStatusButtons;
class TMStatusButtonBar;
class TMNamedPicture;
class TPopupMenu;

using TMStatusButtonClickEvent = std::function<void(TMStatusButton* sender, bool& handled)>;

// One button's look as a snapshot keeps it.
struct TMStatusButtonState {
    AnsiString Text;
    AnsiString ShortCutText;
    bool Enabled = true;
    bool Visible = true;
    bool ShowAmp = false;
    bool ShowShortCut = true;
    bool ShowAsDefault = false;
    TShortCut ShortCut = 0;
    bool operator==(const TMStatusButtonState&) const = default;
};

class TMStatusButton : public TCollectionItem {
    BRL_CLASS(TMStatusButton, TCollectionItem)
    // Buttons at this index and beyond are never visible.
    static constexpr int MaxVisibleIndex = 127;
    static constexpr int ErrIllegalCharacter = 531;
    static constexpr int ErrLeadingDigit = 532;
    static constexpr int ErrNameUsed = 533;
    static constexpr int ErrNotAdded = 534;
    static constexpr int ErrIndexOutOfRange = 535;
    static constexpr int ErrNameNotFound = 536;

    explicit TMStatusButton(TCollection* collection);
    ~TMStatusButton() override;

    static bool IsTheSameName(const AnsiString& a, const AnsiString& b);
    // The trimmed name; EMCtrlsError 531 or 532 with the untrimmed name.
    static AnsiString ValidateName(const AnsiString& name);
    bool HasName(const AnsiString& name) const { return IsTheSameName(FName, name); }

    const AnsiString& Name() const { return FName; }
    // EMCtrlsError 531, 532, or 533 when another button has the name.
    void SetName(const AnsiString& value);
    const AnsiString& Text() const { return FText; }
    void SetText(const AnsiString& value);
    const AnsiString& Description() const { return FDescription; }
    void SetDescription(const AnsiString& value) { FDescription = value; }
    const AnsiString& ShortCutText() const { return FShortCutText; }
    void SetShortCutText(const AnsiString& value);
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool value);
    bool Visible() const { return FVisible; }
    void SetVisible(bool value);
    bool ShowAmp() const { return FShowAmp; }
    void SetShowAmp(bool value);
    bool ShowShortCut() const { return FShowShortCut; }
    void SetShowShortCut(bool value);
    bool ShowAsDefault() const { return FShowAsDefault; }
    void SetShowAsDefault(bool value);
    int Param() const { return FParam; }
    void SetParam(int value) { FParam = value; }
    TShortCut ShortCut() const { return FShortCut; }
    void SetShortCut(TShortCut value);
    TMStatusButtonClickEvent OnClick;

    // Visible and below index 127.
    bool GetVisible() const;
    // What the bar shows for the shortcut: empty with ShowShortCut off,
    // else the trimmed ShortCutText, else the shortcut's own text.
    AnsiString ShortCutResult() const;
    // The bar's picture of this button's name, when it holds a graphic.
    TMNamedPicture* GetNamedPicture() const;
    TMStatusButtons* GetButtons() const;
    TMStatusButtonBar* GetBar() const;
    TMStatusButtonState State() const;

    // Press animation and click dispatch of the bar; false for a disabled
    // button or one in no bar.
    bool DoClick();
    void DoPressEmulation();
    void DoPopupMenu(TPopupMenu* menu, bool unstyled);
    void HelpMenuClick(TObject* sender);

    void Assign(const TPersistent* source) override;
    AnsiString GetDisplayName() const override;
    AnsiString GetNamePath() const override;

private:
    AnsiString FName;
    AnsiString FText;
    AnsiString FDescription;
    AnsiString FShortCutText;
    bool FEnabled = true;
    bool FVisible = true;
    bool FShowAmp = false;
    bool FShowShortCut = true;
    bool FShowAsDefault = false;
    int FParam = 0;
    TShortCut FShortCut = 0;
};

class TMStatusButtons : public TCollection {
    BRL_CLASS(TMStatusButtons, TCollection)
    explicit TMStatusButtons(TMStatusButtonBar* bar);
    ~TMStatusButtons() override;

    TMStatusButtonBar* Bar() const { return FBar; }
    // EMCtrlsError 535 outside 0..Count-1; writing copies into the item.
    TMStatusButton* GetButtons(int index) const;
    void SetButtons(int index, const TMStatusButton* button);
    // EMCtrlsError 534 when no button came.
    TMStatusButton* Add();
    // A blank name finds nothing.
    TMStatusButton* Find(const AnsiString& name) const;
    // EMCtrlsError 536 when none has the name.
    TMStatusButton* ByName(const AnsiString& name) const;

    void BeginUpdate() override;
    void EndUpdate() override;
    void Update(TCollectionItem* item) override;

private:
    TMStatusButtonBar* FBar;
    std::vector<TMStatusButtonState> FSnapshot;
};
