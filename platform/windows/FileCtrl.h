#pragma once
// The folder list and the drive list of a folder chooser.
//
// The folder list shows the way from the file system's root down to its
// current folder, one line per folder, then the current folder's own
// sub-folders in name order; a double click on a line moves there. Paths
// are the system's 8-bit texts with "/" separators; the root "/" is the
// one path that ends in a separator.
//
// A "drive" here is a mounted file system: its mount point. The kernel's
// own pseudo file systems (processes, devices, control groups…) and the
// system's run-time folders are left out, as nobody keeps data there; the
// root is always a drive. The folder list's drive is the mount point that
// holds its current folder.

#include <string>
#include <vector>

#include "platform/windows/ListBox.h"

// The drives of a mount table (the text of /proc/self/mounts) given the
// kernel's list of file system types (the text of /proc/filesystems, where
// "nodev" marks the ones without a device): mount points in table order,
// each once, the root first.
std::vector<AnsiString> DrivesFromMountTable(const std::string& mounts, const std::string& filesystems);
// The drives of this machine now.
std::vector<AnsiString> MountedDrives();
// The drive among `drives` that holds `path` (an absolute path): the
// longest mount point that is `path` or one of its parent folders.
AnsiString DriveOfPath(const std::vector<AnsiString>& drives, const AnsiString& path);

class TDirectoryListBox : public TCustomListBox {
    BRL_CLASS(TDirectoryListBox, TCustomListBox)
    // Starts at the process's current folder.
    explicit TDirectoryListBox(TComponent* owner);

    const AnsiString& Directory() const { return FDirectory; }
    // Moves to an existing folder (a trailing "/" is dropped) and tells
    // OnChange; EInOutError for a path that names no folder, the list
    // staying where it was.
    void SetDirectory(const AnsiString& path);
    AnsiString Drive() const;
    // Moves to a drive's root folder.
    void SetDrive(const AnsiString& drive) { SetDirectory(drive); }
    // Reads the list again (after folders were made or removed).
    void ReadDirectory();
    // The full path of a line.
    AnsiString GetItemPath(int index) const;
    TNotifyEvent OnChange;

    void DrawItem(int index, TCanvas* canvas, const TRect& rect, TOwnerDrawState state) override;

protected:
    // A line is opened by a double click on it or by Enter.
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void KeyDown(int& key, TShiftState shift) override;

private:
    void OpenLine(int index);
    AnsiString FDirectory;
    std::vector<AnsiString> FPaths;
    std::vector<int> FLevels;
};

// The drive list: one line per drive, the chosen one shown.
class TDriveComboBox : public TWinControl {
    BRL_CLASS(TDriveComboBox, TWinControl)
    // Filled with the machine's drives, the one of the current folder chosen.
    explicit TDriveComboBox(TComponent* owner);

    TStrings* Items() const { return FItems.get(); }
    int ItemIndex() const { return FItemIndex; }
    AnsiString Drive() const;
    // Chooses the drive that holds the path and tells OnChange when the
    // choice changed.
    void SetDrive(const AnsiString& path);
    // The operator's choice of a line.
    void SetItemIndex(int index);
    // Reads the drives again.
    void ReadDrives();
    TNotifyEvent OnChange;

protected:
    QWidget* CreateWidget(QWidget* parentWidget) override;

private:
    void ApplyToWidget();
    std::unique_ptr<TStringList> FItems;
    int FItemIndex = -1;
    bool FApplying = false;
};
