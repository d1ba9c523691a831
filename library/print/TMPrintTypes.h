#pragma once
// The enumerations and event types the whole print engine shares.
//
// Units: graphic sizes and positions are integers in tenths of a
// millimetre and become device pixels as value × pixels per inch / 254 in
// integer arithmetic (horizontal values with the horizontal resolution,
// vertical ones with the vertical); text-mode widths are characters and
// heights lines.

#include <functional>

#include "library/foundation/TMEditStyle.h"
#include "platform/Graphics.h"

class TCanvas;
class TMPrintBand;
class TMPrintField;
class TMPrintDocument;
class TMPrintPage;
struct TMPrintRecordDescription;

// The kind of surface that is painted, passed down every painting call.
enum TMPrintContext {
    pctxBandDesigner = 0,    // the band editor
    pctxDocPreview = 1,      // the print preview
    pctxDriver = 2,          // a printer driver
    pctxDriverNoRaster = 3,  // a printer driver that takes no pictures
    pctxEMF = 4,             // a metafile export
};

// A field's text turned counter-clockwise (graphic output only).
enum TMPrintFontRotation { frot0, frot90, frot180, frot270 };

// (band, document, record description by reference): placement,
// modification and restore events of a band.
using TMPrintBandPlacementEvent =
    std::function<void(TMPrintBand* sender, TMPrintDocument* printDoc, TMPrintRecordDescription& description)>;

// (band, field, canvas, field rectangle in tenths of a millimetre by
// reference, resolutions, context, clip in pixels or null).
using TMPrintBandOwnerDrawEvent =
    std::function<void(TMPrintBand* sender, TMPrintField* field, TCanvas* canvas, TRect& rect, int xppi, int yppi,
                       TMPrintContext context, const TRect* clip)>;
