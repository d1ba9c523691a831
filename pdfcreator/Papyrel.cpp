// The thirteen exports of Papyrel around its one engine. Only the create
// and delete calls change which engine is current.
//
// The other calls work on the current engine. Errors of the engine (the
// file cannot be created or written, drawing failed) leave BeginDoc,
// NewPage and EndDoc as the platform's exception, for the C++ host to
// abort, end and delete; so does a call of the three out of order
// (without an engine, a page or an end before the begin, a second begin),
// as the failure it comes to: no file is made or no page drawn. The
// queries answer 0 and the setters and Abort do nothing without one.

#define KLV_PDF_CREATOR_BUILD
#include "interfaces/KLVPdfCreatorApi.h"

#include <memory>

#include "pdfcreator/TKLVPdfEngine.h"
#include "platform/Exception.h"

static_assert(KLV_PDF_MIN_INPUT_RESOLUTION == TPdfPageSetup::MinInputRes &&
                  KLV_PDF_MAX_INPUT_RESOLUTION == TPdfPageSetup::MaxInputRes,
              "the host's header states the PDF document's resolution range");

namespace {

std::unique_ptr<TKLVPdfEngine> Engine;

AnsiString Text(const char* text) { return text ? AnsiString(text) : AnsiString(); }

}  // namespace

extern "C" {

unsigned char KLV_STDCALL KLVCreatePdfCreator(const char* author, const char* fileName, const char* title,
                                              unsigned char keepResolution, int leftMargin, int rightMargin,
                                              int bottomMargin, int topMargin, unsigned char orientation,
                                              void* /*hostWindow: no window of ours to parent*/) {
    try {
        Engine.reset();
        Engine = std::make_unique<TKLVPdfEngine>();
        if (!fileName || !*fileName) throw Exception(u"No file name for the PDF document");
        if (orientation > KLV_PDF_LANDSCAPE) throw Exception(u"Invalid page orientation");
        Engine->FileName = Text(fileName);
        Engine->Creator = Ansi(KLV_PDF_CREATOR_TEXT);
        Engine->Title = Text(title);
        Engine->Author = Text(author);
        Engine->SetLandscape(orientation == KLV_PDF_LANDSCAPE);
        // Products in extended precision, stored as doubles.
        const long double width = Engine->PageWidth();
        const long double height = Engine->PageHeight();
        Engine->LeftMargin = static_cast<double>(width * leftMargin * 0.01L);
        Engine->RightMargin = static_cast<double>(width * rightMargin * 0.01L);
        Engine->BottomMargin = static_cast<double>(height * bottomMargin * 0.01L);
        Engine->TopMargin = static_cast<double>(height * topMargin * 0.01L);
        if (keepResolution == 0) {
            Engine->SetInputXRes(KLV_PDF_SETUP_RESOLUTION);
            Engine->SetInputYRes(KLV_PDF_SETUP_RESOLUTION);
        }
        return 1;
    } catch (...) {
        Engine.reset();
        return 0;
    }
}

void KLV_STDCALL KLVDeletePdfCreator(void) { Engine.reset(); }

void KLV_STDCALL KLVPdfCreatorBeginDoc(void) {
    if (!Engine) throw EFCreateError(u"No PDF creator: KLVCreatePdfCreator comes first");
    Engine->BeginDoc();
}

void KLV_STDCALL KLVPdfCreatorEndDoc(void) {
    if (!Engine) throw EFCreateError(u"No PDF creator: no document was written");
    Engine->EndDoc();
}

KLVPdfCanvasHandle KLV_STDCALL KLVPdfCreatorCanvas(void) { return Engine ? Engine->Canvas() : nullptr; }

void KLV_STDCALL KLVPdfCreatorAbort(void) {
    if (Engine) Engine->AbortCreation = true;
}

void KLV_STDCALL KLVPdfCreatorNewPage(void) {
    if (!Engine) throw EInvalidGraphicOperation(u"No PDF creator: a new page has no document");
    Engine->NewPage();
}

int KLV_STDCALL KLVPdfCreatorInputXRes(void) { return Engine ? Engine->InputXRes() : 0; }
int KLV_STDCALL KLVPdfCreatorInputYRes(void) { return Engine ? Engine->InputYRes() : 0; }

void KLV_STDCALL KLVPdfCreatorSetInputXRes(int value) {
    if (Engine) Engine->SetInputXRes(value);
}

void KLV_STDCALL KLVPdfCreatorSetInputYRes(int value) {
    if (Engine) Engine->SetInputYRes(value);
}

int KLV_STDCALL KLVPdfCreatorPageWidth(void) { return Engine ? static_cast<int>(Engine->PageWidth()) : 0; }
int KLV_STDCALL KLVPdfCreatorPageHeight(void) { return Engine ? static_cast<int>(Engine->PageHeight()) : 0; }

}  // extern "C"
