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
 * "ln -sf" does. A line without a space is its own kind and name. */
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

static char* Slurp(const char* path, size_t* size) {
    FILE* in = fopen(path, "rb");
    if (!in) return NULL;
    size_t used = 0, room = 4096;
    char* text = malloc(room);
    for (size_t got; text && (got = fread(text + used, 1, room - used, in)) > 0;) {
        used += got;
        if (used == room) text = realloc(text, room *= 2);
    }
    fclose(in);
    *size = used;
    return text;
}

static char* Joined(const char* a, const char* b) {
    char* path = malloc(strlen(a) + strlen(b) + 2);
    sprintf(path, "%s/%s", a, b);
    return path;
}

static void Make(const char* out, const char* folder, char* line) {
    char* space = strchr(line, ' ');
    char* name = space ? space + 1 : line;
    if (space) *space = '\0';
    const char* kind = line;
    char* slash = strrchr(name, '/');
    if (slash) name = slash + 1;
    if (!*name || !strcmp(name, ".") || !strcmp(name, "..")) return;
    char* path = Joined(out, name);
    if (!strcmp(kind, "f")) {
        unlink(path);
        const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0666);
        if (fd >= 0) {
            if (write(fd, "z pakowacza", 11) != 11) fprintf(stderr, "short write\n");
            close(fd);
        }
    } else if (!strcmp(kind, "d")) {
        mkdir(path, 0777);
    } else if (!strcmp(kind, "l")) {
        char* target = Joined(folder, "../in/keep.xml");
        struct stat st;
        if (stat(path, &st) == 0 && S_ISDIR(st.st_mode)) {
            char* inside = Joined(path, "keep.xml");
            free(path);
            path = inside;
        }
        unlink(path);
        if (symlink(target, path) != 0) perror(path);
        free(target);
    }
    free(path);
}

int main(int argc, char** argv) {
    char* folder = strdup(argv[0]);
    char* slash = strrchr(folder, '/');
    if (slash) *slash = '\0';
    else strcpy(folder, ".");
    if (argc < 2 || (strcmp(argv[1], "l") && strcmp(argv[1], "e"))) return 2;
    const int listing = !strcmp(argv[1], "l");
    const char* out = argc > 3 ? argv[3] : "";
    if (!strncmp(out, "-o", 2)) out += 2;
    char* file = Joined(folder, listing ? "listing" : "made");
    size_t size = 0;
    char* text = Slurp(file, &size);
    free(file);
    /* Whole lines only, as the shell's read takes them. */
    for (size_t start = 0; text && start < size;) {
        char* end = memchr(text + start, '\n', size - start);
        if (!end) break;
        *end = '\0';
        if (listing) printf("%s\n", text + start);
        else Make(out, folder, text + start);
        start = (size_t)(end - text) + 1;
    }
    free(text);
    free(folder);
    return 0;
}
