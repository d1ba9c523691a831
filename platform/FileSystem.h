#pragma once
// The one boundary where the system's paths meet the operating system. The
// system writes its paths the Windows way, as 8-bit text (Windows-1250) with
// "\" separators and maybe a drive letter; the operating system wants UTF-8
// with "/". Everything that hands a path to a system call converts it here.
//
// The helpers below report failure by their result and leave errno as the
// failed call set it, so a caller can attach the system error.

#include <string>
#include <string_view>

#include "platform/Text.h"

// The path as the operating system takes it: Windows-1250 to UTF-8, every
// "\" to "/", and a leading drive ("C:") dropped, so "C:\x\y" is "/x/y" and
// "C:x" is "x". A path without any of these passes through unchanged.
std::string SystemPath(const AnsiString& path);

// ---- File names from outside ----------------------------------------------
// A file name that came from outside (a peer, an order file, a user) joined
// to the folder it is meant for, so that it can never name anything outside
// that folder. The name may lead into subfolders ("a\b.xml", "a/b.xml");
// "." parts and doubled separators are dropped. Refused, with false and
// errno EINVAL: an empty name, a name that starts at the top ("\x", "/x") or
// with a drive ("C:x"), and any ".." part or zero byte. The result is the
// folder, "/" and the name's parts joined by "/", in the system's text like
// the folder, ready for SystemPath. (A symbolic link that someone placed in
// the folder is followed as any other path would be.)
bool JoinInFolder(const AnsiString& folder, const AnsiString& name, AnsiString& path);

// Whether a file (not a folder) or a folder exists at the path.
bool FileExists(const AnsiString& path);
bool DirectoryExists(const AnsiString& path);

// Removes a file; a folder is not removed.
bool DeleteFile(const AnsiString& path);
// Renames or moves a file or folder. Refuses (EEXIST) when something already
// exists at the new name: callers delete the target first when they mean to
// replace it.
bool RenameFile(const AnsiString& oldName, const AnsiString& newName);
// The same for paths already in the operating system's form (SystemPath),
// for a name whose bytes no 8-bit text holds.
bool RenameWithoutReplacing(const std::string& from, const std::string& to);
// Creates one folder, whose parent must exist.
bool CreateDir(const AnsiString& path);
// Creates the folder and every missing folder above it; true when the folder
// exists afterwards.
bool ForceDirectories(const AnsiString& path);

// Creates a new empty file with a name of its own in `folder`: `prefix`, six
// letters or digits and ".tmp". Returns its path (the folder as given, a
// separator and the name), or the empty text when no file could be made.
AnsiString CreateTempFile(const AnsiString& folder, const AnsiString& prefix);

// What a writer does when it finds a symbolic link under the target's name.
// A folder that others can write (the exchange folders the shop side fills)
// may hold a link planted to make a privileged writer overwrite some other
// file: there the link is refused (errno ELOOP) and left as it is.
enum class TLinkAtTarget { Follow, Refuse };

// Whether a symbolic link (dangling or not) stands at the path.
bool IsSymbolicLink(const AnsiString& path);

// Writes a file whole or not at all: the bytes go to a new file of its own
// beside the target, which is synced and renamed over the target, and the
// folder is synced after it, so readers and a crash only ever see the old
// file or the new one. A replaced file keeps its permissions (it may hold
// what others must not read); a new one gets those a plain create would
// give. Writing through a symbolic link writes the file it points to, as
// writing in place would, unless the writer was made to refuse links; the
// temporary file is always created new (O_EXCL) and never through a link,
// and the rename replaces whatever name stands there, never a link's
// target. Every failure removes the temporary file, leaves
// the target as it was and returns false with errno set to the cause.
//
// The temporary file is named "<target>.~<pid>-XXXXXX.tmp" after the
// writing process. A writer that is killed cannot remove its temporary, so
// Open removes the writers' temporaries in the target's folder that no
// running process owns and that have not changed for a minute (regular
// files of the same user only); nothing else in the folder is touched. A
// process sweeps a folder at its first write there and then at most once a
// minute, so writing many files into a large folder stays cheap.
class TAtomicFileWriter {
public:
    explicit TAtomicFileWriter(const AnsiString& path, TLinkAtTarget links = TLinkAtTarget::Follow);
    // Removes a temporary file that was never committed.
    ~TAtomicFileWriter();
    TAtomicFileWriter(const TAtomicFileWriter&) = delete;
    TAtomicFileWriter& operator=(const TAtomicFileWriter&) = delete;

    // Creates the temporary file.
    bool Open();
    // The temporary file's path, for callers that fill it through a file
    // object of their own. Empty unless open, and when the real path of a
    // linked target holds characters the system's text cannot.
    const AnsiString& TemporaryPath() const { return FTemporaryText; }
    // Appends to the temporary file.
    bool Write(std::string_view bytes);
    // Syncs the temporary file and renames it over the target.
    bool Commit();
    // Removes the temporary file; errno stays as it was.
    void Discard();

private:
    AnsiString FPath;
    TLinkAtTarget FLinks;
    std::string FTarget;     // the file written, a link followed
    std::string FTemporary;  // as the system takes it
    AnsiString FTemporaryText;
    int FHandle = -1;
};

// The whole file through a TAtomicFileWriter.
bool ReplaceFileContents(const AnsiString& path, std::string_view bytes);

// Copies a file over the target, which is replaced whole or not at all (the
// bytes go through a TAtomicFileWriter). False, with errno set, when the
// source cannot be read or the target cannot be written.
bool CopyFileReplacing(const AnsiString& source, const AnsiString& target, TLinkAtTarget links = TLinkAtTarget::Follow);
