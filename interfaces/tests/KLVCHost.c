/* A host written in C, as the point-of-sale program is: it reads only the
 * driver headers of interfaces/ (the common one and the Posnet driver's
 * own), so they are checked as the C contract they are. Loads the plug-ins given after the driver first, all with RTLD_GLOBAL,
 * then the driver, and checks the test driver's answers: its own exports
 * must answer even when another plug-in of the same exports came first.
 *
 *   klv_c_host <driver.so> [<plug-in loaded before it>...]
 *
 * Exit 0 when every answer is right; the reason on stderr otherwise. */

#include <dlfcn.h>
#include <math.h>
#include <stdio.h>
#include <string.h>

#include "interfaces/KLVDriverApi.h"
#include "interfaces/KLVPosnetApi.h"

/* dlsym gives an object pointer; ISO C converts it to a function pointer
 * only through its bytes. */
#define LOOK_UP(module, name, target)                                \
    do {                                                             \
        void* found = dlsym(module, #name);                          \
        if (!found) return Fail("missing export " #name, dlerror()); \
        memcpy(&(target), &found, sizeof found);                     \
    } while (0)

static int Fail(const char* what, const char* detail) {
    fprintf(stderr, "klv_c_host: %s%s%s\n", what, detail ? ": " : "", detail ? detail : "");
    return 1;
}

int main(int argc, char** argv) {
    __typeof__(&KLVDLLTypBiblioteki) type = NULL;
    __typeof__(&KLVDLLWlasciwosci) property = NULL;
    __typeof__(&KLVDLLDFWartoscTowaru) itemValue = NULL;
    __typeof__(&KLVDLLDFWartoscOpakowania) packagingValue = NULL;
    char text[KLV_TEXT_BUFFER];
    KLVExtended packed[KLV_RATE_COUNT];
    void* driver;
    int i;

    if (argc < 2) return Fail("usage: klv_c_host <driver.so> [<plug-in loaded before it>...]", NULL);
    for (i = 2; i < argc; ++i)
        if (!dlopen(argv[i], RTLD_NOW | RTLD_GLOBAL)) return Fail("cannot load", dlerror());
    driver = dlopen(argv[1], RTLD_NOW | RTLD_GLOBAL);
    if (!driver) return Fail("cannot load", dlerror());
    LOOK_UP(driver, KLVDLLTypBiblioteki, type);
    LOOK_UP(driver, KLVDLLWlasciwosci, property);
    LOOK_UP(driver, KLVDLLDFWartoscTowaru, itemValue);
    LOOK_UP(driver, KLVDLLDFWartoscOpakowania, packagingValue);

    if (sizeof packed != 10 * KLV_RATE_COUNT) return Fail("amounts are not packed in ten bytes", NULL);
    if (type() != KLV_LIBRARY_TYPE_FISCAL) return Fail("not a fiscal-printer driver", NULL);
    memset(text, 'x', sizeof text);
    property(text, 1);
    if (memchr(text, 0, sizeof text) == NULL || strcmp(text, "TEST") != 0) return Fail("property 1 is not TEST", NULL);
    if (fabsl(itemValue(0, 0, 3.0L, 0.335L) - 1.01L) > 1e-9L) return Fail("item value of 3 x 0.335 is not 1.01", NULL);
    if (fabsl(packagingValue(0, 0, 3.0L, 0.335L) - 1.01L) > 1e-9L)
        return Fail("packaging value of 3 x 0.335 is not 1.01", NULL);
    printf("driver %s answers as itself\n", argv[1]);
    return 0;
}
