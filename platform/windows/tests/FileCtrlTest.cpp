// The folder list and the drive list: the drives of a mount table without
// the kernel's pseudo file systems, the drive that holds a path, the folder
// list's lines from the root down to its folder and then the sub-folders,
// and its moves.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <QListWidget>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "platform/Exception.h"
#include "platform/windows/FileCtrl.h"
#include "platform/windows/Forms.h"
#include "platform/windows/tests/WindowsTestSupport.h"

using namespace windows_test;

namespace {

// Checks the mount table parsing and path matching on fixed text, then drives the two controls
// against the real file system. The first test feeds both tables to DrivesFromMountTable and
// passes the resulting drives on to DriveOfPath, so it needs no window system. The folder list
// test works in a temporary folder and moves by method calls, mouse events and a key message,
// counting OnChange as it goes. The drive list test reads the machine's own mounts, so it asserts
// only what holds whatever is mounted.
const char* const Filesystems =
    "nodev\tsysfs\nnodev\ttmpfs\nnodev\tproc\nnodev\tcgroup2\nnodev\tdevpts\n\text4\n\tvfat\nfuseblk\n";
// The usb disk appears twice but must be listed once, and its \040 is the table's octal escape for
// a space. Of the tmpfs mounts only /tmp counts as a drive, although tmpfs is marked nodev. The
// last line has too few fields and must add nothing.
const char* const Mounts =
    "sysfs /sys sysfs rw 0 0\n"
    "proc /proc proc rw 0 0\n"
    "/dev/sda1 / ext4 rw 0 0\n"
    "devpts /dev/pts devpts rw 0 0\n"
    "tmpfs /run tmpfs rw 0 0\n"
    "tmpfs /run/user/1000 tmpfs rw 0 0\n"
    "tmpfs /dev/shm tmpfs rw 0 0\n"
    "cgroup2 /srv/cg cgroup2 rw 0 0\n"
    "tmpfs /tmp tmpfs rw 0 0\n"
    "/dev/sdb1 /media/usb\\040disk vfat rw 0 0\n"
    "/dev/sdb1 /media/usb\\040disk vfat rw 0 0\n"
    "/dev/sda2 /home ext4 rw 0 0\n"
    "broken line\n";

// Removes the tree in its destructor, so a failed ASSERT that leaves the test early still cleans
// up.
struct TTempFolder {
    std::string Path;
    TTempFolder() {
        // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/filectrl-XXXXXX";
        Path = mkdtemp(pattern);
    }
    ~TTempFolder() { std::filesystem::remove_all(Path); }
};

std::vector<std::string> LinesOf(TDirectoryListBox* list) {
    std::vector<std::string> lines;
    for (int i = 0; i < list->Items()->Count(); ++i) lines.push_back(list->Items()->Strings(i));
    return lines;
}

}  // namespace

TEST(DriveList, TheDrivesAreTheMountedFileSystemsWithoutThePseudoOnes) {
    const auto drives = DrivesFromMountTable(Mounts, Filesystems);
    EXPECT_EQ(drives, (std::vector<AnsiString>{"/", "/tmp", "/media/usb disk", "/home"}));
    EXPECT_EQ(DrivesFromMountTable("", ""), (std::vector<AnsiString>{"/"})) << "the root is always a drive";

    // The deepest mount that holds the path wins, compared by whole folder names: "/media/usb
    // diskette" begins with the letters of "/media/usb disk" but is not under it, so it falls back
    // to "/".
    struct {
        const char* path;
        const char* drive;
    } cases[] = {{"/media/usb disk/faktury", "/media/usb disk"},
                 {"/media/usb disk", "/media/usb disk"},
                 {"/media/usb diskette", "/"},
                 {"/home", "/home"},
                 {"/homeless/x", "/"},
                 {"/", "/"}};
    for (const auto& c : cases) EXPECT_EQ(DriveOfPath(drives, c.path), c.drive) << c.path;
}

TEST(DirectoryList, ShowsTheWayDownAndTheSubFoldersAndMovesByALine) {
    StartOffscreen();
    TTempFolder temp;
    for (const char* name : {"b", "A", "c", "A/deeper"}) mkdir((temp.Path + "/" + name).c_str(), 0700);
    // The temporary stream closes at the end of the statement, so the file is on disk before the
    // list reads the folder.
    std::ofstream(temp.Path + "/plik.txt") << "x";

    TForm form(nullptr);
    form.SetBounds(0, 0, 300, 400);
    auto* list = new TDirectoryListBox(&form);
    list->SetParent(&form);
    list->SetBounds(0, 0, 280, 380);
    int changes = 0;
    list->OnChange = [&](TObject*) { ++changes; };
    list->SetDirectory(temp.Path + "/");
    EXPECT_EQ(list->Directory(), temp.Path) << "the trailing separator is dropped";
    EXPECT_EQ(changes, 1);
    const std::string leaf = std::filesystem::path(temp.Path).filename();
    EXPECT_EQ(LinesOf(list), (std::vector<std::string>{"/", "tmp", leaf, "A", "b", "c"}))
        << "the way down, then the sub-folders by name with case ignored, no files";
    EXPECT_EQ(list->ItemIndex(), 2) << "the current folder's line";
    EXPECT_EQ(list->GetItemPath(1), "/tmp");
    EXPECT_EQ(list->GetItemPath(3), temp.Path + "/A");

    EXPECT_THROW(list->SetDirectory(temp.Path + "/missing"), EInOutError);
    EXPECT_THROW(list->SetDirectory(temp.Path + "/plik.txt"), EInOutError) << "a file is no folder";
    EXPECT_EQ(list->Directory(), temp.Path) << "a refused move stays";
    // Neither refused move may fire OnChange.
    EXPECT_EQ(changes, 1);

    form.Show();
    Application->ProcessMessages();
    auto* widget = dynamic_cast<QListWidget*>(list->Widget());
    ASSERT_NE(widget, nullptr);
    const QRect line = widget->visualItemRect(widget->item(3));
    QTest::mouseClick(widget->viewport(), Qt::LeftButton, Qt::NoModifier, line.center());
    EXPECT_EQ(list->Directory(), temp.Path) << "a single click only selects";
    QTest::mouseDClick(widget->viewport(), Qt::LeftButton, Qt::NoModifier, line.center());
    EXPECT_EQ(list->Directory(), temp.Path + "/A") << "a double click opens the line";
    EXPECT_EQ(LinesOf(list).back(), "deeper");

    list->SetItemIndex(0);
    list->Perform(WM_KEYDOWN, KeyWParam(VK_RETURN, {}));
    EXPECT_EQ(list->Directory(), "/") << "Enter opens the selected line";
    list->SetDirectory(temp.Path + "/A");

    // "new" sorts after "deeper", so the last line alone tells whether the folder was read again.
    mkdir((temp.Path + "/A/new").c_str(), 0700);
    EXPECT_EQ(LinesOf(list).back(), "deeper") << "the list is read when asked";
    list->ReadDirectory();
    EXPECT_EQ(LinesOf(list).back(), "new");

    list->SetDrive("/");
    EXPECT_EQ(list->Directory(), "/");
    EXPECT_EQ(LinesOf(list).front(), "/");
    EXPECT_EQ(list->GetItemPath(1).substr(0, 1), "/") << "the root's sub-folders lie directly under it";
    EXPECT_EQ(list->GetItemPath(1).find("//"), std::string::npos);
}

TEST(DriveList, ChoosesTheDriveOfAPathAndTellsAChange) {
    StartOffscreen();
    TForm form(nullptr);
    auto* drives = new TDriveComboBox(&form);
    drives->SetParent(&form);
    ASSERT_GE(drives->Items()->Count(), 1);
    EXPECT_EQ(drives->Items()->Strings(0), "/");
    EXPECT_EQ(drives->Drive(), DriveOfPath(MountedDrives(), Utf8ToAnsi(std::filesystem::current_path().string())));
    int changes = 0;
    drives->OnChange = [&](TObject*) { ++changes; };
    drives->SetDrive("/");
    // The first call may or may not be a change, depending on the drive of the working directory,
    // so the count is noted here instead of expected as a number.
    const int afterRoot = changes;
    drives->SetDrive("/");
    EXPECT_EQ(changes, afterRoot) << "the same drive is no change";
    EXPECT_EQ(drives->Drive(), "/");
    EXPECT_EQ(drives->ItemIndex(), 0);
}
