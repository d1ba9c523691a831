#pragma once
// Band styles: the look of a field's text. The font of graphic output, the
// line pitch (a multiple of the font's line height), inner margins (left
// and right in widths of "x", top and bottom in heights of "Wg"), the
// character pitch of forms with one box per character, the share of width
// that automatic breaking keeps free, and the attributes of text mode.
// Several fields may share a style; deleting a style leaves its fields
// without one.

#include <memory>

#include "library/print/TMPrintBandItem.h"
#include "platform/TCanvas.h"

class TMPrintStyles;

class TMPrintStyle : public TMPrintBandItem {
    BRL_CLASS(TMPrintStyle, TMPrintBandItem)
    explicit TMPrintStyle(TCollection* collection);
    ~TMPrintStyle() override;

    TFont* Font() const { return FFont.get(); }
    void SetFont(const TFont* font);
    double Spacing() const { return FSpacing; }
    void SetSpacing(double spacing);    // two decimals, 0 … 3
    double GetMargin(int index) const;  // 0 left, 1 top, 2 right, 3 bottom
    void SetMargin(int index, double margin);
    double LeftMargin() const { return FMargins[0]; }
    double TopMargin() const { return FMargins[1]; }
    double RightMargin() const { return FMargins[2]; }
    double BottomMargin() const { return FMargins[3]; }
    int FontQuality() const { return FFontQuality; }
    void SetFontQuality(int quality);  // 0 or 1
    TFontStyles TextModeStyle() const { return FTextModeStyle; }
    void SetTextModeStyle(TFontStyles style);
    int BreakFactor() const { return FBreakFactor; }
    void SetBreakFactor(int factor);  // 0 … 99
    double CharSpacing() const { return FCharSpacing; }
    void SetCharSpacing(double spacing);  // 0 … 10000

    TMPrintStyles* GetStyles() const;
    TMPrintBand* GetBand() const;
    void Assign(const TPersistent* source) override;

private:
    std::unique_ptr<TFont> FFont;
    double FSpacing = 1.0;
    double FMargins[4] = {0, 0, 0, 0};
    int FFontQuality = 0;
    TFontStyles FTextModeStyle;
    int FBreakFactor = 5;
    double FCharSpacing = 0;
};

class TMPrintStyles : public TMPrintBandItems {
    BRL_CLASS(TMPrintStyles, TMPrintBandItems)
    explicit TMPrintStyles(TMPrintBand* band);

    TMPrintStyle* GetStyles(int index) const { return static_cast<TMPrintStyle*>(ItemAt(index)); }
    void SetStyles(int index, const TMPrintStyle* style) { GetStyles(index)->Assign(style); }
    TMPrintStyle* Add() { return static_cast<TMPrintStyle*>(AddItem()); }
    TMPrintStyle* Find(const AnsiString& name) const { return static_cast<TMPrintStyle*>(FindItem(name)); }
    TMPrintStyle* ByName(const AnsiString& name) const { return static_cast<TMPrintStyle*>(ItemByName(name)); }
    void Update(TCollectionItem* item) override;
};
