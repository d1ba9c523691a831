#pragma once
// The buttons of the filter panel and their collection: one button is one
// filter (shortcut text, picture, caption, filter text, close cross).
//
// Every property change becomes the smallest repaint the panel needs: one
// button (accent, dimmed picture, a picture that only changes its name) or
// a new layout (anything that changes a width). Names follow the rule of
// NamedItems.h with the numbers 531-536 the status and tool buttons share;
// a button without a name takes one made from its caption, and a caption
// equal to the name follows the name. Unlike the status buttons' detail,
// the filter texts are stored as given.

#include "platform/Graphics.h"
#include "platform/TCollection.h"

class TMFilterButtons;
class TMAdvFilterPanel;
class TMNamedPicture;

class TMFilterButton : public TCollectionItem {
    BRL_CLASS(TMFilterButton, TCollectionItem)
    static constexpr int ErrIllegalCharacter = 531;
    static constexpr int ErrLeadingDigit = 532;
    static constexpr int ErrNameUsed = 533;
    static constexpr int ErrNotAdded = 534;
    static constexpr int ErrIndexOutOfRange = 535;
    static constexpr int ErrNameNotFound = 536;
    static constexpr int MaxTextSpace = 2048;

    explicit TMFilterButton(TCollection* collection);
    ~TMFilterButton() override;

    static bool IsTheSameName(const AnsiString& a, const AnsiString& b);
    // The trimmed name; EMCtrlsError 531 or 532 with the trimmed name.
    static AnsiString ValidateName(const AnsiString& name);
    bool HasName(const AnsiString& name) const { return IsTheSameName(FName, name); }

    const AnsiString& Name() const { return FName; }
    // EMCtrlsError 531, 532, or 533 (with the value as given) when another
    // button has the name; a failed rename changes nothing.
    void SetName(const AnsiString& value);
    const AnsiString& PictureName() const { return FPictureName; }
    void SetPictureName(const AnsiString& value);
    bool DimmPicture() const { return FDimmPicture; }
    void SetDimmPicture(bool value);
    const AnsiString& ShortcutText() const { return FShortcutText; }
    void SetShortcutText(const AnsiString& value);
    const AnsiString& Caption() const { return FCaption; }
    void SetCaption(const AnsiString& value);
    const AnsiString& Text() const { return FText; }
    void SetText(const AnsiString& value);
    AnsiString Hint;
    bool ShowCloseBtn() const { return FShowCloseBtn; }
    void SetShowCloseBtn(bool value);
    bool Editable() const { return FEditable; }
    // Stored only: the reserved text space shows at the next layout.
    void SetEditable(bool value) { FEditable = value; }
    int MinTextSpace() const { return FMinTextSpace; }
    void SetMinTextSpace(int value);
    int Param1 = 0;
    int Param2 = 0;
    bool Accented() const { return FAccented; }
    void SetAccented(bool value);

    // Written by the panel's layout: the place in the content and the
    // measured widths of the shortcut and caption parts.
    TRect BtnRect;
    int ShortcutWidth = 0;
    int CaptionWidth = 0;

    TMFilterButtons* GetButtons() const;
    TMAdvFilterPanel* GetPanel() const;
    // The panel's picture of PictureName, when it holds a graphic.
    TMNamedPicture* GetNamedPicture() const;

    // What the user's click, cross, editor and menu do, done by the
    // application; false (and nothing done) for a button in no panel.
    bool DoClick();
    bool DoClose();
    bool DoOpenEdit(bool caretToEnd);
    bool DoShowMenu();
    void DoPressEmulation(bool onCross, bool update);

    void Assign(const TPersistent* source) override;
    AnsiString GetDisplayName() const override;
    AnsiString GetNamePath() const override;

private:
    AnsiString FName;
    AnsiString FPictureName;
    bool FDimmPicture = false;
    AnsiString FShortcutText;
    AnsiString FCaption;
    AnsiString FText;
    bool FShowCloseBtn = true;
    bool FEditable = false;
    int FMinTextSpace = 0;
    bool FAccented = false;
};

class TMFilterButtons : public TCollection {
    BRL_CLASS(TMFilterButtons, TCollection)
    explicit TMFilterButtons(TMAdvFilterPanel* panel);
    ~TMFilterButtons() override;

    TMAdvFilterPanel* Panel() const { return FPanel; }
    // EMCtrlsError 535 outside 0..Count-1; writing copies into the item.
    TMFilterButton* GetButtons(int index) const;
    void SetButtons(int index, const TMFilterButton* button);
    // EMCtrlsError 534 when no button came.
    TMFilterButton* Add();
    // A blank name finds nothing.
    TMFilterButton* Find(const AnsiString& name) const;
    // EMCtrlsError 536 when none has the name.
    TMFilterButton* ByName(const AnsiString& name) const;

    // One button repaints; a whole-collection change lays the panel out.
    void Update(TCollectionItem* item) override;

private:
    TMAdvFilterPanel* FPanel;
};
