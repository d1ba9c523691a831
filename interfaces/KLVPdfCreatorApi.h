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
 * resolution, with the origin at the top-left margin. The input resolution
 * is kept within KLV_PDF_MIN_INPUT_RESOLUTION and
 * KLV_PDF_MAX_INPUT_RESOLUTION, and each margin within 0 and the page's
 * extent (the drawable area keeps at least one point), so that any values
 * give a page whose size in device units fits an int.
 *
 * Drawing: the canvas handle is Brassel's device context (a
 * TDeviceContext*, platform/DeviceContext.h), and a host draws on it
 * through Brassel's TCanvas (platform/TCanvas.h), linking the same
 * libbrassel.so that the library uses. Papyrel is therefore a library for
 * C++ hosts: a C host can create a document, begin it, end it and delete
 * the engine, but has no means to draw a page.
 *
 * Failures: KLVCreatePdfCreator catches every failure and answers 0.
 * Three calls let the platform's exceptions (C++ exceptions of Brassel's
 * classes, platform/Exception.h) pass to the caller, who then calls
 * KLVPdfCreatorAbort, KLVPdfCreatorEndDoc and KLVDeletePdfCreator:
 *   KLVPdfCreatorBeginDoc  EFCreateError: the file cannot be created;
 *   KLVPdfCreatorNewPage   EInvalidGraphicOperation: drawing on the page
 *                          failed (its drawing would be lost);
 *   KLVPdfCreatorEndDoc    EInvalidGraphicOperation: drawing failed,
 *                          EFCreateError: the file could not be written;
 *                          either way nothing is written and an older file
 *                          of the name stays as it was.
 * The same three fail so when called out of that order: KLVPdfCreatorBeginDoc
 * without an engine or with a document begun already (EFCreateError),
 * KLVPdfCreatorNewPage without a begun document (EInvalidGraphicOperation),
 * KLVPdfCreatorEndDoc without a begun document (EFCreateError), except
 * after KLVPdfCreatorAbort, where it is the quiet end of the recovery
 * above. A page begun and left blank is a page of the file, the last one
 * too.
 * The drawing calls of TCanvas raise EInvalidGraphicOperation, naming the
 * call, when drawing fails; sizes beyond what a page can show (fonts, pens,
 * coordinates) are clamped instead. The other exports raise nothing. An
 * exception cannot pass through C code: in a C host it ends the process.
 *
 * Texts are zero-terminated 8-bit texts in the system's code page
 * (Windows-1250); the document's title and author reach the PDF as UTF-8.
 * Calls are made from one thread. KLV_STDCALL marks the calling
 * convention, which has no meaning on x86-64 (it is empty there).
 */
#ifndef KLV_PDF_CREATOR_API_H
#define KLV_PDF_CREATOR_API_H

#include "interfaces/KLVCallingConvention.h"

/* The folder beside the program and the library's file in it. */
#define KLV_PDF_FOLDER "KLVPdf"
#define KLV_PDF_LIBRARY "Papyrel.so"

/* The creator written into every document's information. */
#define KLV_PDF_CREATOR_TEXT "Kelvora Varnholt Sp. z o.o."

/* The input resolution set up when the keep-resolution flag is 0, and the
 * engine's own (the resolution of its pixels). */
#define KLV_PDF_SETUP_RESOLUTION 300
#define KLV_PDF_ENGINE_RESOLUTION 96

/* The range the input resolution is kept within. */
#define KLV_PDF_MIN_INPUT_RESOLUTION 1
#define KLV_PDF_MAX_INPUT_RESOLUTION 9600

/* Page orientation. */
#define KLV_PDF_PORTRAIT 0
#define KLV_PDF_LANDSCAPE 1

#ifdef __cplusplus
extern "C" {
#endif

/* The handle of the current page's drawing surface, Brassel's
 * TDeviceContext*: a C++ host attaches it to a canvas of its own
 * (TCanvas::SetHandle). */
typedef void* KLVPdfCanvasHandle;

/* Destroys any engine that exists, then sets up a new one: the file to
 * write, the title and author of the document, margins as percents of the
 * page's width (left, right) and height (bottom, top) in the chosen
 * orientation, and, when keepResolution is 0, an input resolution of 300 in
 * both directions (else the engine's own). hostWindow is not used.
 * Returns 1, or 0 after a failure (an empty file name, an orientation other
 * than 0 or 1), in which case no engine is left. */
typedef unsigned char(KLV_STDCALL* KLVCreatePdfCreatorFn)(const char* author, const char* fileName, const char* title,
                                                          unsigned char keepResolution, int leftMargin, int rightMargin,
                                                          int bottomMargin, int topMargin, unsigned char orientation,
                                                          void* hostWindow);
/* Destroys the engine (an unfinished document is dropped); harmless without
 * one and when called again. */
typedef void(KLV_STDCALL* KLVDeletePdfCreatorFn)(void);
/* Begins the document and its first page. Raises EFCreateError when the
 * file cannot be created, without an engine, and when a document is begun
 * already (which stays as it is). */
typedef void(KLV_STDCALL* KLVPdfCreatorBeginDocFn)(void);
/* Ends the document: writes the file whole (through a temporary file), or
 * nothing after KLVPdfCreatorAbort. Raises EInvalidGraphicOperation when
 * drawing failed and EFCreateError when writing failed or nothing was begun
 * (and not aborted); no partial file is left either way. */
typedef void(KLV_STDCALL* KLVPdfCreatorEndDocFn)(void);
/* The current page's surface; fetch it anew after every new page. Null
 * without an engine or before the document begins. */
typedef KLVPdfCanvasHandle(KLV_STDCALL* KLVPdfCreatorCanvasFn)(void);
/* Marks the creation as aborted: the following end writes nothing. */
typedef void(KLV_STDCALL* KLVPdfCreatorAbortFn)(void);
/* Ends the current page and begins the next. Raises
 * EInvalidGraphicOperation when drawing on the page failed or no document
 * is begun. */
typedef void(KLV_STDCALL* KLVPdfCreatorNewPageFn)(void);
/* The input resolution in dots per inch (0 without an engine). */
typedef int(KLV_STDCALL* KLVPdfCreatorInputXResFn)(void);
typedef int(KLV_STDCALL* KLVPdfCreatorInputYResFn)(void);
/* Sets the input resolution, kept within KLV_PDF_MIN_INPUT_RESOLUTION and
 * KLV_PDF_MAX_INPUT_RESOLUTION; takes effect for a document begun
 * afterwards. */
typedef void(KLV_STDCALL* KLVPdfCreatorSetInputXResFn)(int value);
typedef void(KLV_STDCALL* KLVPdfCreatorSetInputYResFn)(int value);
/* The page's width and height in the engine's pixels, the fraction
 * dropped (793 and 1122 for A4 portrait); 0 without an engine. */
typedef int(KLV_STDCALL* KLVPdfCreatorPageWidthFn)(void);
typedef int(KLV_STDCALL* KLVPdfCreatorPageHeightFn)(void);

#ifdef KLV_PDF_CREATOR_BUILD
KLV_EXPORT unsigned char KLV_STDCALL KLVCreatePdfCreator(const char* author, const char* fileName, const char* title,
                                                         unsigned char keepResolution, int leftMargin, int rightMargin,
                                                         int bottomMargin, int topMargin, unsigned char orientation,
                                                         void* hostWindow);
KLV_EXPORT void KLV_STDCALL KLVDeletePdfCreator(void);
KLV_EXPORT void KLV_STDCALL KLVPdfCreatorBeginDoc(void);
KLV_EXPORT void KLV_STDCALL KLVPdfCreatorEndDoc(void);
KLV_EXPORT KLVPdfCanvasHandle KLV_STDCALL KLVPdfCreatorCanvas(void);
KLV_EXPORT void KLV_STDCALL KLVPdfCreatorAbort(void);
KLV_EXPORT void KLV_STDCALL KLVPdfCreatorNewPage(void);
KLV_EXPORT int KLV_STDCALL KLVPdfCreatorInputXRes(void);
KLV_EXPORT int KLV_STDCALL KLVPdfCreatorInputYRes(void);
KLV_EXPORT void KLV_STDCALL KLVPdfCreatorSetInputXRes(int value);
KLV_EXPORT void KLV_STDCALL KLVPdfCreatorSetInputYRes(int value);
KLV_EXPORT int KLV_STDCALL KLVPdfCreatorPageWidth(void);
KLV_EXPORT int KLV_STDCALL KLVPdfCreatorPageHeight(void);
#endif

#ifdef __cplusplus
}
#endif

#endif
