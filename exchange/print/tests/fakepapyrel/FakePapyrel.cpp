// A stand-in of the PDF creator library with the same exports, for the
// binding's tests: every call is written to a log (name and arguments, one
// line each) that the test reads through FakePapyrelLog, and a test can make
// the create call fail or the new-page call raise through
// FakePapyrelSetMode. The pages are drawn onto a small image context, which
// is all the binding needs from a canvas handle.
#include <memory>
#include <string>

#include "platform/DeviceContext.h"
#include "platform/Exception.h"

#define KLV_PDF_CREATOR_BUILD
#include "interfaces/KLVPdfCreatorApi.h"

namespace {

std::string Log;
std::string Mode;
int PageWidth = 2480;
int PageHeight = 3508;
int PagesDrawn = 0;
std::unique_ptr<TDeviceContext> Context;

void Call(const std::string& line) { Log += line + "\n"; }

}  // namespace

extern "C" {

__attribute__((visibility("default"))) const char* FakePapyrelLog() { return Log.c_str(); }
// "" normal, "create-fails", "newpage-raises-N" (on the N-th new page).
__attribute__((visibility("default"))) void FakePapyrelSetMode(const char* mode, int pageWidth, int pageHeight) {
    Mode = mode;
    PageWidth = pageWidth;
    PageHeight = pageHeight;
    Log.clear();
    PagesDrawn = 0;
}

unsigned char KLVCreatePdfCreator(const char* author, const char* fileName, const char* title,
                                  unsigned char keepResolution, int leftMargin, int rightMargin, int bottomMargin,
                                  int topMargin, unsigned char orientation, void*) {
    Call("Create author=" + std::string(author) + " file=" + fileName + " title=" + title +
         " keep=" + std::to_string(keepResolution) + " margins=" + std::to_string(leftMargin) + "," +
         std::to_string(rightMargin) + "," + std::to_string(bottomMargin) + "," + std::to_string(topMargin) +
         " orientation=" + std::to_string(orientation));
    return Mode == "create-fails" ? 0 : 1;
}
void KLVDeletePdfCreator() {
    Call("Delete");
    Context.reset();
}
void KLVPdfCreatorBeginDoc() {
    Call("BeginDoc");
    Context = TDeviceContext::CreateImage(200, 200);
}
void KLVPdfCreatorEndDoc() { Call("EndDoc"); }
KLVPdfCanvasHandle KLVPdfCreatorCanvas() {
    Call("Canvas");
    return Context.get();
}
void KLVPdfCreatorAbort() { Call("Abort"); }
void KLVPdfCreatorNewPage() {
    Call("NewPage");
    ++PagesDrawn;
    if (Mode == "newpage-raises-" + std::to_string(PagesDrawn))
        throw EInvalidGraphicOperation(u"the page could not be drawn");
}
int KLVPdfCreatorInputXRes() {
    Call("InputXRes");
    return 300;
}
int KLVPdfCreatorInputYRes() {
    Call("InputYRes");
    return 300;
}
void KLVPdfCreatorSetInputXRes(int) { Call("SetInputXRes"); }
void KLVPdfCreatorSetInputYRes(int) { Call("SetInputYRes"); }
int KLVPdfCreatorPageWidth() {
    Call("PageWidth");
    return PageWidth;
}
int KLVPdfCreatorPageHeight() {
    Call("PageHeight");
    return PageHeight;
}
}
