/* The packer of the packer listing target: what the target's input makes
 * it say and do, as a program that starts in a fraction of a millisecond,
 * where a shell script and the programs it calls took most of an input's
 * time. Beside it (in the folder of its own path) lie "listing" and "made".
 *
 *   l ...          prints "listing", every whole line of it
 *   e -y -oDIR ... makes in DIR what "made" says, one entry a line:
 *                  "f NAME" a plain file, "d NAME" a folder, "l NAME" a link
 *                  to ../in/keep.xml beside the packer's folder
 *
 * The extraction keeps only the last part of each name, as the real
 * packer's "e" does, and replaces an entry it makes twice, as the real
 * packer does; a link onto a folder goes inside it, as a link made with
 * "ln -sf" does. A line without a space is its own kind and name.
 *
 * It is started twice an input. On x86-64 it is built without the C
 * library (packer_calls.h): the library's start-up asks the processor
 * about its caches, and in a virtual machine each such question is a trip
 * to the host, which made the library's start-up two thirds of a run. */
#include "packer_calls.h"

/* The file's bytes and one more, for the end of a line without one. */
static char* Slurp(const char* path, long* size) {
    const int in = FileOpen(path, OpenRead, 0);
    if (in < 0) return 0;
    const long room = FileSize(in);
    char* text = room >= 0 ? MemoryFor(room + 1) : 0;
    long used = 0;
    for (long got; text && used < room && (got = FileRead(in, text + used, room - used)) > 0;) used += got;
    FileClose(in);
    *size = used;
    return text;
}

static long Length(const char* text) {
    long n = 0;
    while (text[n]) ++n;
    return n;
}

static int Same(const char* a, const char* b) {
    while (*a && *a == *b) ++a, ++b;
    return *a == *b;
}

static char* Last(char* text, char c) {
    char* last = 0;
    for (; *text; ++text)
        if (*text == c) last = text;
    return last;
}

static char* First(char* text, char c) {
    for (; *text; ++text)
        if (*text == c) return text;
    return 0;
}

static char* Copy(const char* text) {
    const long n = Length(text);
    char* copy = MemoryFor(n + 1);
    if (copy)
        for (long i = 0; i <= n; ++i) copy[i] = text[i];
    return copy;
}

static char* Joined(const char* a, const char* b) {
    const long na = Length(a), nb = Length(b);
    char* path = MemoryFor(na + nb + 2);
    if (!path) return 0;
    for (long i = 0; i < na; ++i) path[i] = a[i];
    path[na] = '/';
    for (long i = 0; i <= nb; ++i) path[na + 1 + i] = b[i];
    return path;
}

static void Say(int to, const char* text) { FileWrite(to, text, Length(text)); }

static void Make(const char* out, const char* folder, char* line) {
    char* space = First(line, ' ');
    char* name = space ? space + 1 : line;
    if (space) *space = '\0';
    const char* kind = line;
    char* slash = Last(name, '/');
    if (slash) name = slash + 1;
    if (!*name || Same(name, ".") || Same(name, "..")) return;
    char* path = Joined(out, name);
    if (!path) return;
    if (Same(kind, "f")) {
        FileRemove(path);
        const int fd = FileOpen(path, OpenWriteNew, 0666);
        if (fd >= 0) {
            if (FileWrite(fd, "z pakowacza", 11) != 11) Say(2, "short write\n");
            FileClose(fd);
        }
    } else if (Same(kind, "d")) {
        FolderMake(path, 0777);
    } else if (Same(kind, "l")) {
        char* target = Joined(folder, "../in/keep.xml");
        if (FolderExists(path)) path = Joined(path, "keep.xml");
        if (!target || !path) return;
        FileRemove(path);
        if (LinkMake(target, path) != 0) {
            Say(2, path);
            Say(2, ": no link made\n");
        }
    }
}

int StandInMain(int argc, char** argv) {
    char* folder = Copy(argv[0]);
    if (!folder) return 1;
    static char here[] = ".";
    char* slash = Last(folder, '/');
    if (slash) *slash = '\0';
    else folder = here;
    if (argc < 2 || (!Same(argv[1], "l") && !Same(argv[1], "e"))) return 2;
    const int listing = Same(argv[1], "l");
    const char* out = argc > 3 ? argv[3] : "";
    if (out[0] == '-' && out[1] == 'o') out += 2;
    long size = 0;
    char* text = Slurp(Joined(folder, listing ? "listing" : "made"), &size);
    /* The listing goes out in one write: what it prints is never longer
     * than what it read. */
    char* printed = listing && text ? MemoryFor(size + 1) : 0;
    long done = 0;
    /* Whole lines only, as the shell's read takes them; a line ends at its
     * first NUL, as printf's "%s" does. */
    for (long start = 0; text && start < size;) {
        long end = start;
        while (end < size && text[end] != '\n') ++end;
        if (end == size) break;
        text[end] = '\0';
        if (printed) {
            for (long i = start; text[i]; ++i) printed[done++] = text[i];
            printed[done++] = '\n';
        } else if (!listing) {
            Make(out, folder, text + start);
        }
        start = end + 1;
    }
    for (long sent = 0, n; printed && sent < done && (n = FileWrite(1, printed + sent, done - sent)) > 0;) sent += n;
    return 0;
}
