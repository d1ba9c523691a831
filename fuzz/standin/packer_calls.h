/* The few system calls the stand-in packer makes. On x86-64 they are made
 * directly and the program starts at _start, with no C library at all;
 * elsewhere they are the C library's. Memory is never given back: the
 * program ends within a millisecond. */
#pragma once

/* Gives StandInMain one set of static helpers for files, folders, links and memory, in two builds
   picked by the preprocessor. In the direct build, _start hands the initial stack to StandInStart,
   which runs StandInMain and exits with its result, and each helper traps into the kernel through
   Call or Call6. In the other build, main and thin C library wrappers take those places. Errors
   show as negative or null results, or are dropped where a helper returns void. */
enum { OpenRead, OpenWriteNew };

int StandInMain(int argc, char** argv);

#if defined(STANDIN_WITHOUT_LIBC) && defined(__x86_64__)

#include <asm/stat.h>
#include <asm/unistd.h>
#include <linux/fcntl.h>
#include <linux/mman.h>
#include <linux/stat.h>

static long Call(long number, long a, long b, long c) {
    long result;
    /* The syscall instruction overwrites rcx and r11, and the kernel may read or write buffers
       behind the pointers, hence the clobbers. A failure comes back as a negated error number, not
       through errno. */
    __asm__ volatile("syscall" : "=a"(result) : "a"(number), "D"(a), "S"(b), "d"(c) : "rcx", "r11", "memory");
    return result;
}

static long Call6(long number, long a, long b, long c, long d, long e, long f) {
    long result;
    /* The fourth argument travels in r10 because syscall destroys rcx. */
    register long r10 __asm__("r10") = d;
    register long r8 __asm__("r8") = e;
    register long r9 __asm__("r9") = f;
    __asm__ volatile("syscall"
                     : "=a"(result)
                     : "a"(number), "D"(a), "S"(b), "d"(c), "r"(r10), "r"(r8), "r"(r9)
                     : "rcx", "r11", "memory");
    return result;
}

static int FileOpen(const char* path, int how, int mode) {
    const long flags = how == OpenRead ? O_RDONLY : O_WRONLY | O_CREAT | O_TRUNC;
    return (int)Call(__NR_open, (long)path, flags | O_CLOEXEC, mode);
}
/* May return fewer bytes than asked, and 0 at the end of the file. Test failure with < 0: the
   value is a negated error number here but -1 in the C library build. */
static long FileRead(int fd, void* to, long size) { return Call(__NR_read, fd, (long)to, size); }
static long FileWrite(int fd, const void* from, long size) { return Call(__NR_write, fd, (long)from, size); }
static void FileClose(int fd) { Call(__NR_close, fd, 0, 0); }
static void FileRemove(const char* path) { Call(__NR_unlink, (long)path, 0, 0); }
static void FolderMake(const char* path, int mode) { Call(__NR_mkdir, (long)path, mode, 0); }
static int LinkMake(const char* target, const char* path) {
    return Call(__NR_symlink, (long)target, (long)path, 0) == 0 ? 0 : -1;
}
static long FileSize(int fd) {
    struct stat st;
    return Call(__NR_fstat, fd, (long)&st, 0) == 0 ? (long)st.st_size : -1;
}
/* stat follows symbolic links, so a link to a folder counts as one. */
static int FolderExists(const char* path) {
    struct stat st;
    return Call(__NR_stat, (long)path, (long)&st, 0) == 0 && S_ISDIR(st.st_mode);
}
static char* MemoryFor(long size) {
    const long at = Call6(__NR_mmap, 0, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    /* Only -4095 to -1 are errors: -12 (out of memory) becomes null. */
    return at < 0 && at > -4096 ? 0 : (char*)at;
}

/* The compiler may call these for copies and clearing of its own. */
void* memcpy(void* to, const void* from, unsigned long n) {
    for (unsigned long i = 0; i < n; ++i) ((char*)to)[i] = ((const char*)from)[i];
    return to;
}
void* memset(void* to, int c, unsigned long n) {
    for (unsigned long i = 0; i < n; ++i) ((char*)to)[i] = (char)c;
    return to;
}

/* The kernel starts the program with the argument count on the stack and
 * the arguments above it. */
void StandInStart(long* stack) { Call(__NR_exit_group, StandInMain((int)stack[0], (char**)(stack + 1)), 0, 0); }
/* rsp must reach rdi before the alignment, which could move it off the argument count. */
__asm__(
    ".text\n"
    ".global _start\n"
    "_start:\n"
    "  xor %ebp, %ebp\n"
    "  mov %rsp, %rdi\n"
    "  and $-16, %rsp\n"
    "  call StandInStart\n"
    "  hlt\n");

#else

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

static int FileOpen(const char* path, int how, int mode) {
    return open(path, how == OpenRead ? O_RDONLY : O_WRONLY | O_CREAT | O_TRUNC, mode);
}
static long FileRead(int fd, void* to, long size) { return read(fd, to, (size_t)size); }
static long FileWrite(int fd, const void* from, long size) { return write(fd, from, (size_t)size); }
static void FileClose(int fd) { close(fd); }
static void FileRemove(const char* path) { unlink(path); }
static void FolderMake(const char* path, int mode) { mkdir(path, (mode_t)mode); }
static int LinkMake(const char* target, const char* path) { return symlink(target, path); }
static long FileSize(int fd) {
    struct stat st;
    return fstat(fd, &st) == 0 ? (long)st.st_size : -1;
}
static int FolderExists(const char* path) {
    struct stat st;
    return stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}
/* Unlike fresh mmap pages, this memory is not zeroed, so callers must not count on zeros. */
static char* MemoryFor(long size) { return malloc((size_t)size); }

int main(int argc, char** argv) { return StandInMain(argc, argv); }

#endif
