/* A host written in C against interfaces/KLVPdfCreatorApi.h, built as C89:
 * it can create a document, begin it, end it and delete the engine, but
 * not draw (the canvas is Brassel's, for C++ hosts). Writes an empty page
 * and checks that a PDF arrived.
 *
 *   klv_pdf_c_host <Papyrel.so> <out.pdf>
 *
 * Exit 0 when the file is there; the reason on stderr otherwise. */

#include <dlfcn.h>
#include <stdio.h>
#include <string.h>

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

int main(int argc, char** argv) {
    KLVCreatePdfCreatorFn create = NULL;
    KLVDeletePdfCreatorFn destroy = NULL;
    KLVPdfCreatorBeginDocFn beginDoc = NULL;
    KLVPdfCreatorEndDocFn endDoc = NULL;
    KLVPdfCreatorInputXResFn inputXRes = NULL;
    char head[6] = {0};
    void* library;
    FILE* written;

    if (argc != 3) return Fail("usage: klv_pdf_c_host <Papyrel.so> <out.pdf>", NULL);
    library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!library) return Fail("cannot load", dlerror());
    LOOK_UP(library, KLVCreatePdfCreator, create);
    LOOK_UP(library, KLVDeletePdfCreator, destroy);
    LOOK_UP(library, KLVPdfCreatorBeginDoc, beginDoc);
    LOOK_UP(library, KLVPdfCreatorEndDoc, endDoc);
    LOOK_UP(library, KLVPdfCreatorInputXRes, inputXRes);

    remove(argv[2]);
    if (create("C host", argv[2], "Empty", 0, 0, 0, 0, 0, KLV_PDF_PORTRAIT, NULL) != 1)
        return Fail("not created", NULL);
    if (inputXRes() != KLV_PDF_SETUP_RESOLUTION) return Fail("the resolution is not the set-up one", NULL);
    beginDoc();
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
