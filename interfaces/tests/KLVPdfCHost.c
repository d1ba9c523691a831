/* A host written in C against interfaces/KLVPdfCreatorApi.h, built as C89:
 * it can create a document, begin it, end it and delete the engine, but
 * not draw (the canvas is Brassel's, for C++ hosts). Writes an empty page,
 * or with "new-page" two (the second left blank), and checks that a PDF
 * arrived.
 *
 *   klv_pdf_c_host <Papyrel.so> <out.pdf> [new-page | out-of-order]
 *
 * With "out-of-order" it makes each call the interface does not allow in
 * a child process of its own (a begin without an engine, a page and an end
 * before the begin, a second begin) and checks that each ends the child:
 * the library's failure, which a C host cannot catch, rather than a call
 * that did nothing.
 *
 * Exit 0 when all held; the reason on stderr otherwise. */

#define _POSIX_C_SOURCE 200112L

#include <dlfcn.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include "interfaces/KLVPdfCreatorApi.h"

/* dlsym gives an object pointer; ISO C converts it to a function pointer
 * only through its bytes. */
#define LOOK_UP(module, name, target)                                \
    do {                                                             \
        void* found = dlsym(module, #name);                          \
        if (!found) return Fail("missing export " #name, dlerror()); \
        memcpy(&(target), &found, sizeof found);                     \
    } while (0)

static int Fail(const char* what, const char* detail) {
    fprintf(stderr, "klv_pdf_c_host: %s%s%s\n", what, detail ? ": " : "", detail ? detail : "");
    return 1;
}

static KLVCreatePdfCreatorFn create = NULL;
static KLVDeletePdfCreatorFn destroy = NULL;
static KLVPdfCreatorBeginDocFn beginDoc = NULL;
static KLVPdfCreatorEndDocFn endDoc = NULL;
static KLVPdfCreatorNewPageFn newPage = NULL;

/* The calls out of order, each after a set-up of its own. */
enum { BeginWithoutEngine, PageBeforeBegin, EndBeforeBegin, SecondBegin, OutOfOrderCases };
static const char* const OutOfOrderNames[] = {"a begin without an engine", "a new page before the begin",
                                              "an end before the begin", "a second begin"};

static void CallOutOfOrder(int which, const char* file) {
    if (which != BeginWithoutEngine) create("C host", file, "Order", 0, 0, 0, 0, 0, KLV_PDF_PORTRAIT, NULL);
    switch (which) {
        case BeginWithoutEngine: beginDoc(); break;
        case PageBeforeBegin: newPage(); break;
        case EndBeforeBegin: endDoc(); break;
        default:
            beginDoc();
            beginDoc();
            break;
    }
}

static int OutOfOrder(const char* file) {
    int which;
    for (which = 0; which < OutOfOrderCases; ++which) {
        int status = 0;
        pid_t child;
        fflush(NULL);
        child = fork();
        if (child < 0) return Fail("cannot fork", NULL);
        if (child == 0) {
            CallOutOfOrder(which, file);
            /* Still here: the library let the call pass. */
            _exit(0);
        }
        if (waitpid(child, &status, 0) != child) return Fail("cannot wait for the child", NULL);
        if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGABRT)
            return Fail("the library let a call out of order pass", OutOfOrderNames[which]);
        printf("%s ended the host\n", OutOfOrderNames[which]);
    }
    return 0;
}

int main(int argc, char** argv) {
    KLVPdfCreatorInputXResFn inputXRes = NULL;
    char head[6] = {0};
    void* library;
    FILE* written;
    const char* mode = argc > 3 ? argv[3] : "";

    if (argc < 3 || argc > 4)
        return Fail("usage: klv_pdf_c_host <Papyrel.so> <out.pdf> [new-page | out-of-order]", NULL);
    library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!library) return Fail("cannot load", dlerror());
    LOOK_UP(library, KLVCreatePdfCreator, create);
    LOOK_UP(library, KLVDeletePdfCreator, destroy);
    LOOK_UP(library, KLVPdfCreatorBeginDoc, beginDoc);
    LOOK_UP(library, KLVPdfCreatorEndDoc, endDoc);
    LOOK_UP(library, KLVPdfCreatorInputXRes, inputXRes);
    LOOK_UP(library, KLVPdfCreatorNewPage, newPage);

    remove(argv[2]);
    if (strcmp(mode, "out-of-order") == 0) return OutOfOrder(argv[2]);
    if (create("C host", argv[2], "Empty", 0, 0, 0, 0, 0, KLV_PDF_PORTRAIT, NULL) != 1)
        return Fail("not created", NULL);
    if (inputXRes() != KLV_PDF_SETUP_RESOLUTION) return Fail("the resolution is not the set-up one", NULL);
    beginDoc();
    if (strcmp(mode, "new-page") == 0) newPage();
    endDoc();
    destroy();
    destroy(); /* harmless again */

    written = fopen(argv[2], "rb");
    if (!written) return Fail("no file written", argv[2]);
    if (fread(head, 1, 5, written) != 5 || strcmp(head, "%PDF-") != 0) {
        fclose(written);
        return Fail("not a PDF", argv[2]);
    }
    fclose(written);
    printf("%s written by a C host\n", argv[2]);
    return 0;
}
