/*
 * Papyrel, the PDF creator: the exported interface as a host sees it. The
 * host loads "Papyrel.so" from the folder "KLVPdf" beside its program with
 * dlopen and looks the thirteen functions up by name (the KLVPdf… names
 * below); the typedefs give their types.
 *
 * The library owns at most one PDF engine at a time, from a
 * KLVCreatePdfCreator that returned 1 to the next KLVDeletePdfCreator. The
 * calling order it supports:
 *
 *   KLVCreatePdfCreator
 *   [KLVPdfCreatorInputXRes … KLVPdfCreatorPageHeight, to scale the drawing]
 *   KLVPdfCreatorBeginDoc
 *   KLVPdfCreatorCanvas, draw the first page
 *   { KLVPdfCreatorNewPage, KLVPdfCreatorCanvas, draw the next page }
 *   [KLVPdfCreatorAbort when drawing failed]
 *   KLVPdfCreatorEndDoc          (writes the file, unless aborted)
 *   KLVDeletePdfCreator          (in every case)
 *
 * Units: the engine measures in pixels of 1/96 inch (an A4 page is 793.7 by
 * 1122.5 of them). The canvas handle's device units are pixels of the input
 * resolution, with the origin at the top-left margin.
 *
 * Texts are zero-terminated 8-bit texts in the system's code page
 * (Windows-1250); the document's title and author reach the PDF as UTF-8.
 * Calls are made from one thread. KLV_PDF_STDCALL marks the calling
 * convention, which has no meaning on x86-64 (it is empty there).
 */
#ifndef KLV_PDF_CREATOR_API_H
#define KLV_PDF_CREATOR_API_H

#if defined(__i386__)
#define KLV_PDF_STDCALL __attribute__((stdcall))
#else
#define KLV_PDF_STDCALL
#endif

/* The folder beside the program and the library's file in it. */
#define KLV_PDF_FOLDER "KLVPdf"
#define KLV_PDF_LIBRARY "Papyrel.so"

/* The creator written into every document's information. */
#define KLV_PDF_CREATOR_TEXT "Kelvora Varnholt Sp. z o.o."

/* The input resolution set up when the keep-resolution flag is 0, and the
 * engine's own (the resolution of its pixels). */
#define KLV_PDF_SETUP_RESOLUTION 300
#define KLV_PDF_ENGINE_RESOLUTION 96

/* Page orientation. */
#define KLV_PDF_PORTRAIT 0
#define KLV_PDF_LANDSCAPE 1

#ifdef __cplusplus
extern "C" {
#endif

/* The handle of the current page's drawing surface: a C++ host attaches it
 * to a canvas of its own (TCanvas::SetHandle with a TDeviceContext*). */
typedef void* KLVPdfCanvasHandle;

/* Destroys any engine that exists, then sets up a new one: the file to
 * write, the title and author of the document, margins as percents of the
 * page's width (left, right) and height (bottom, top) in the chosen
 * orientation, and, when keepResolution is 0, an input resolution of 300 in
 * both directions (else the engine's own). hostWindow is not used.
 * Returns 1, or 0 after a failure (an empty file name, an orientation other
 * than 0 or 1), in which case no engine is left. */
typedef unsigned char(KLV_PDF_STDCALL* KLVCreatePdfCreatorFn)(const char* author, const char* fileName,
                                                               const char* title, unsigned char keepResolution,
                                                               int leftMargin, int rightMargin, int bottomMargin,
                                                               int topMargin, unsigned char orientation,
                                                               void* hostWindow);
/* Destroys the engine (an unfinished document is dropped); harmless without
 * one and when called again. */
typedef void(KLV_PDF_STDCALL* KLVDeletePdfCreatorFn)(void);
/* Begins the document and its first page. A C++ host sees a failure to
 * create the file as the platform's exception (EFCreateError). */
typedef void(KLV_PDF_STDCALL* KLVPdfCreatorBeginDocFn)(void);
/* Ends the document: writes the file whole (through a temporary file), or
 * nothing after KLVPdfCreatorAbort. A failed write is EFCreateError for a
 * C++ host; no partial file is left. */
typedef void(KLV_PDF_STDCALL* KLVPdfCreatorEndDocFn)(void);
/* The current page's surface; fetch it anew after every new page. Null
 * without an engine or before the document begins. */
typedef KLVPdfCanvasHandle(KLV_PDF_STDCALL* KLVPdfCreatorCanvasFn)(void);
/* Marks the creation as aborted: the following end writes nothing. */
typedef void(KLV_PDF_STDCALL* KLVPdfCreatorAbortFn)(void);
/* Ends the current page and begins the next. */
typedef void(KLV_PDF_STDCALL* KLVPdfCreatorNewPageFn)(void);
/* The input resolution in dots per inch (0 without an engine). */
typedef int(KLV_PDF_STDCALL* KLVPdfCreatorInputXResFn)(void);
typedef int(KLV_PDF_STDCALL* KLVPdfCreatorInputYResFn)(void);
/* Sets the input resolution (values below 1 count as 1); takes effect for a
 * document begun afterwards. */
typedef void(KLV_PDF_STDCALL* KLVPdfCreatorSetInputXResFn)(int value);
typedef void(KLV_PDF_STDCALL* KLVPdfCreatorSetInputYResFn)(int value);
/* The page's width and height in the engine's pixels, the fraction
 * dropped (793 and 1122 for A4 portrait); 0 without an engine. */
typedef int(KLV_PDF_STDCALL* KLVPdfCreatorPageWidthFn)(void);
typedef int(KLV_PDF_STDCALL* KLVPdfCreatorPageHeightFn)(void);

#ifdef KLV_PDF_CREATOR_BUILD
#define KLV_PDF_EXPORT __attribute__((visibility("default")))
KLV_PDF_EXPORT unsigned char KLV_PDF_STDCALL KLVCreatePdfCreator(const char* author, const char* fileName,
                                                                 const char* title, unsigned char keepResolution,
                                                                 int leftMargin, int rightMargin, int bottomMargin,
                                                                 int topMargin, unsigned char orientation,
                                                                 void* hostWindow);
KLV_PDF_EXPORT void KLV_PDF_STDCALL KLVDeletePdfCreator(void);
KLV_PDF_EXPORT void KLV_PDF_STDCALL KLVPdfCreatorBeginDoc(void);
KLV_PDF_EXPORT void KLV_PDF_STDCALL KLVPdfCreatorEndDoc(void);
KLV_PDF_EXPORT KLVPdfCanvasHandle KLV_PDF_STDCALL KLVPdfCreatorCanvas(void);
KLV_PDF_EXPORT void KLV_PDF_STDCALL KLVPdfCreatorAbort(void);
KLV_PDF_EXPORT void KLV_PDF_STDCALL KLVPdfCreatorNewPage(void);
KLV_PDF_EXPORT int KLV_PDF_STDCALL KLVPdfCreatorInputXRes(void);
KLV_PDF_EXPORT int KLV_PDF_STDCALL KLVPdfCreatorInputYRes(void);
KLV_PDF_EXPORT void KLV_PDF_STDCALL KLVPdfCreatorSetInputXRes(int value);
KLV_PDF_EXPORT void KLV_PDF_STDCALL KLVPdfCreatorSetInputYRes(int value);
KLV_PDF_EXPORT int KLV_PDF_STDCALL KLVPdfCreatorPageWidth(void);
KLV_PDF_EXPORT int KLV_PDF_STDCALL KLVPdfCreatorPageHeight(void);
#endif

#ifdef __cplusplus
}
#endif

#endif
