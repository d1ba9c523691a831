#pragma once
// The preview window of the printer component: a tool bar of page, zoom,
// export, print, settings and exit buttons, the preview filling the rest,
// and the function-key bar at the bottom. One modal run per call of
// ExecutePreviewDialog; the window keeps its bounds and its maximized state
// in the current user's registry under PreviewRegistryKey.
//
// The zoom box is a combo box typed into, four characters at most, over
// the list of the usual zooms: typing sets the zoom as soon as the number
// lies in 10 … 1000 and beeps past 1000, leaving it clamps, and a zoom
// chosen from the list takes effect once the list closes; the + and − keys
// of the preview step through the list instead of by a factor.

#include "platform/TStrings.h"
#include "platform/windows/Buttons.h"
#include "platform/windows/ComboBox.h"
#include "platform/windows/Forms.h"
#include "platform/windows/StdEdits.h"

class TMPrinter;
class TMPrintPreview;
class TMStatusButtonBar;
class TMStatusButton;
class TPanel;
class TLabel;

class TFmMPrinterPreviewDlg : public TForm {
    BRL_CLASS(TFmMPrinterPreviewDlg, TForm)
    static constexpr const char* PreviewRegistryKey = "Software\\Varnholt\\Rivelto\\RunTime\\Preview";
    static constexpr int DesignedClientWidth = 624;
    static constexpr int DesignedClientHeight = 441;

    TFmMPrinterPreviewDlg(TComponent* owner, TMPrinter* printer);
    ~TFmMPrinterPreviewDlg() override;

    TPanel* PanTools;
    TSpeedButton* SbHelp;
    TSpeedButton* SbFirstPage;
    TSpeedButton* SbPreviousPage;
    TPanel* PanPage;
    TSpeedButton* SbNextPage;
    TSpeedButton* SbLastPage;
    TSpeedButton* SbPageSize;
    TSpeedButton* SbPageWidth;
    TPanel* PanZoom;
    TLabel* LblZoom;
    TCustomComboBox* CbZoom;
    TSpeedButton* SbExport;
    TSpeedButton* SbPrint;
    TSpeedButton* SbConfig;
    TSpeedButton* SbExit;
    TMStatusButtonBar* StatBar;
    // The text preview while a text-mode printout shows, else the graphic one.
    TMPrintPreview* Preview = nullptr;
    TMPrinter* Printer;

    void ReadSettings();
    void WriteSettings();
    void PrepareDocument(bool refresh);
    void UpdateExportState();

    void SbFirstPageClick(TObject* sender);
    void SbPreviousPageClick(TObject* sender);
    void SbNextPageClick(TObject* sender);
    void SbLastPageClick(TObject* sender);
    void SbPageSizeClick(TObject* sender);
    void SbPageWidthClick(TObject* sender);
    void SbExportClick(TObject* sender);
    void SbPrintClick(TObject* sender);
    void SbConfigClick(TObject* sender);
    void SbExitClick(TObject* sender);
    void SbHelpClick(TObject* sender);
    void CbZoomChange(TObject* sender);
    void CbZoomExit(TObject* sender);
    void CbZoomKeyPress(TObject* sender, char& key);
    void StatBarButtonClick(TMStatusButtonBar* sender, TMStatusButton* button, bool& handled);
    void FormMouseWheel(TObject* sender, TShiftState shift, int wheelDelta, TPoint mousePos, bool& handled);
    void PreviewUpdatePosition(TObject* sender, int hPos, int vPos);
    void PreviewTrackPosition(TObject* sender, int hPos, int vPos);
    void PreviewSetNextZoom(TMPrintPreview* sender, bool zoomIn);
    void PreviewZoomChange(TObject* sender);
    void PreviewKeyDown(TObject* sender, int& key, TShiftState shift);

private:
    void BuildComponents();
    // Replaces the preview by one of the kind (the text preview when
    // AText), with the window's handlers; it keeps the focus it had.
    void CreatePreview(bool text);
    void ApplyEnglishTexts();
    // The zoom box's digits as a number, −1 when it holds none.
    int ZoomBoxNumber() const;
    bool PreviewActive() const;
};

// The whole modal run; the form is freed also when an exception passes.
void ExecutePreviewDialogWindow(TMPrinter* printer);
