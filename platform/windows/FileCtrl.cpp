/*
 * Lists folders and mounted file systems for a folder chooser. The mount table's text is parsed
 * into mount points, and a path belongs to the longest of them that contains it. The folder list
 * keeps the path and depth of its lines in two vectors beside the visible items; all three are
 * rebuilt together, so one index serves opening, drawing and lookup. The drive list holds its own
 * strings and index and copies them into the toolkit's box, whose user choices come back through
 * the same setter that code calls.
 */
#include "platform/windows/FileCtrl.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QComboBox>
#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/Exception.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"
#include "platform/windows/detail/WindowBridge_p.h"

using namespace brassel_windows_detail;

namespace {

// Indentation of a line per level below the root.
constexpr int LevelIndent = 8;

// The mount table writes blanks, tabs, new lines and backslashes in its
// fields as three octal digits after a backslash.
std::string UnescapeMountField(const std::string& field) {
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        // All three digits must be there, else the backslash is copied as it stands.
        // "/mnt/my\040disk" gives 0 * 64 + 4 * 8 + 0 = 32, a blank.
        if (field[i] == '\\' && i + 3 < field.size() &&
            std::all_of(field.begin() + static_cast<long>(i) + 1, field.begin() + static_cast<long>(i) + 4,
                        [](char c) { return c >= '0' && c <= '7'; })) {
            out += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
            i += 3;
            continue;
        }
        out += field[i];
    }
    return out;
}

// The character after the prefix must be a slash, so "/media" holds "/media/usb" but not
// "/mediaset". The root is handled apart, as its own slash is already the separator.
bool UnderFolder(const std::string& path, const std::string& folder) {
    if (folder == "/") return !path.empty() && path[0] == '/';
    return path == folder ||
           (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/');
}

// Streams the text to its end, because files under /proc report no useful size. A file that cannot
// be opened gives an empty text.
std::string ReadWhole(const char* path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// "/a/b/" → "/a/b"; the root stays "/".
AnsiString WithoutTrailingSlash(AnsiString path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

AnsiString CurrentFolder() {
    char buffer[4096];
    // Fails when the current folder was removed or its path outgrows the buffer; the root stands
    // in then.
    if (!getcwd(buffer, sizeof buffer)) return "/";
    return Utf8ToAnsi(buffer);
}

std::vector<AnsiString> SubFolders(const AnsiString& folder) {
    std::vector<AnsiString> names;
    DIR* dir = opendir(SystemPath(folder).c_str());
    if (!dir) return names;
    const std::string base = SystemPath(folder) == "/" ? "/" : SystemPath(folder) + "/";
    while (dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        struct stat st {};
        // stat follows symbolic links, so a link to a folder is listed too, while a dangling link
        // or an entry that cannot be examined is passed over.
        if (stat((base + name).c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) continue;
        names.push_back(Utf8ToAnsi(name));
    }
    closedir(dir);
    std::sort(names.begin(), names.end(), [](const AnsiString& a, const AnsiString& b) {
        const int byText = AnsiCompareText(a, b);
        // Names that differ but compare equal as text still need a fixed order, or their lines
        // could change places between two readings.
        return byText != 0 ? byText < 0 : a < b;
    });
    return names;
}

}  // namespace

std::vector<AnsiString> DrivesFromMountTable(const std::string& mounts, const std::string& filesystems) {
    std::set<std::string> pseudo;
    std::istringstream types(filesystems);
    for (std::string line; std::getline(types, line);) {
        std::istringstream fields(line);
        std::string first, second;
        // A line "nodev proc" gives both words; a line with just "ext4" leaves the second empty
        // and so adds nothing to the set.
        fields >> first >> second;
        // A temporary file system holds real files (/tmp), unlike the others.
        if (first == "nodev" && second != "tmpfs") pseudo.insert(second);
    }
    static const char* const runtimeFolders[] = {"/proc", "/sys", "/dev", "/run"};
    // The root is put in beforehand, so it is there even for an empty table, and the table's own
    // "/" line then drops out as a duplicate.
    std::vector<AnsiString> drives{"/"};
    std::istringstream table(mounts);
    for (std::string line; std::getline(table, line);) {
        std::istringstream fields(line);
        std::string device, point, type;
        if (!(fields >> device >> point >> type)) continue;
        point = UnescapeMountField(point);
        if (point.empty() || point[0] != '/' || pseudo.count(type)) continue;
        if (std::any_of(std::begin(runtimeFolders), std::end(runtimeFolders),
                        [&](const char* f) { return UnderFolder(point, f); }))
            continue;
        const AnsiString drive = WithoutTrailingSlash(Utf8ToAnsi(point));
        if (std::find(drives.begin(), drives.end(), drive) == drives.end()) drives.push_back(drive);
    }
    return drives;
}

std::vector<AnsiString> MountedDrives() {
    return DrivesFromMountTable(ReadWhole("/proc/self/mounts"), ReadWhole("/proc/filesystems"));
}

AnsiString DriveOfPath(const std::vector<AnsiString>& drives, const AnsiString& path) {
    // A path under none of the drives ends up at the root. With "/home" and "/home/data" in the
    // list, "/home/data/x" matches both and the longer one wins, whatever their order.
    AnsiString best = "/";
    for (const AnsiString& drive : drives)
        if (UnderFolder(path, drive) && drive.size() > best.size()) best = drive;
    return best;
}

// --- TDirectoryListBox --------------------------------------------------------------------

TDirectoryListBox::TDirectoryListBox(TComponent* owner) : TCustomListBox(owner) {
    SetBounds(0, 0, 145, 97);
    SetItemHeight(16);
    SetStyle(lbOwnerDrawFixed);
    // Set directly, not through SetDirectory, which throws when the folder cannot be found.
    FDirectory = CurrentFolder();
    ReadDirectory();
}

// The double click comes as the layer's own message: the list takes the
// mouse (capture) from its press, so the toolkit's list would never see
// the second click.
void TDirectoryListBox::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TCustomListBox::MouseDown(button, shift, x, y);
    // OpenLine checks the index itself, so a position that yields no valid line opens nothing.
    if (button == mbLeft && shift.Contains(ssDouble)) OpenLine(ItemAtPos(TPoint{x, y}));
}

void TDirectoryListBox::KeyDown(int& key, TShiftState shift) {
    if (key == VK_RETURN && shift.Empty()) {
        OpenLine(ItemIndex());
        key = 0;
        return;
    }
    TCustomListBox::KeyDown(key, shift);
}

void TDirectoryListBox::OpenLine(int index) {
    if (index < 0 || index >= static_cast<int>(FPaths.size())) return;
    SetDirectory(FPaths[static_cast<size_t>(index)]);
}

void TDirectoryListBox::SetDirectory(const AnsiString& path) {
    // This copy is needed: OpenLine passes a reference into FPaths, which ReadDirectory clears, so
    // path must not be used once the list is read again.
    const AnsiString folder = WithoutTrailingSlash(path);
    if (folder.empty() || folder[0] != '/' || !DirectoryExists(folder))
        throw EInOutError(u"Nie ma folderu " + AnsiToUnicode(path));
    FDirectory = folder;
    ReadDirectory();
    if (OnChange) OnChange(this);
}

AnsiString TDirectoryListBox::Drive() const { return DriveOfPath(MountedDrives(), FDirectory); }

// Rebuilds FPaths, FLevels and the items in step; a line added to one must be added to the others.
// For "/srv/data" the loop cuts at 4 and 9, giving the lines "/", "srv" and "data" at levels 0, 1
// and 2, with the sub-folders following at level 3. For the root the loop does not run and the
// sub-folders get level 1.
void TDirectoryListBox::ReadDirectory() {
    FPaths.clear();
    FLevels.clear();
    Items()->Clear();
    FPaths.push_back("/");
    FLevels.push_back(0);
    Items()->Add("/");
    size_t from = 1;
    while (from < FDirectory.size()) {
        size_t slash = FDirectory.find('/', from);
        if (slash == AnsiString::npos) slash = FDirectory.size();
        FPaths.push_back(FDirectory.substr(0, slash));
        FLevels.push_back(FLevels.back() + 1);
        Items()->Add(FDirectory.substr(from, slash - from));
        from = slash + 1;
    }
    // Taken before the sub-folders are appended, so it is the line of the current folder itself.
    const int current = static_cast<int>(FPaths.size()) - 1;
    const int level = FLevels.back() + 1;
    for (const AnsiString& name : SubFolders(FDirectory)) {
        // The root already ends in the separator; joining it like the others would give "//name".
        FPaths.push_back(FDirectory == "/" ? "/" + name : FDirectory + "/" + name);
        FLevels.push_back(level);
        Items()->Add(name);
    }
    ItemsChanged();
    SetItemIndex(current);
}

AnsiString TDirectoryListBox::GetItemPath(int index) const {
    if (index < 0 || index >= static_cast<int>(FPaths.size())) return "";
    return FPaths[static_cast<size_t>(index)];
}

void TDirectoryListBox::DrawItem(int index, TCanvas* canvas, const TRect& rect, TOwnerDrawState state) {
    // A handler takes over the whole line, background included.
    if (OnDrawItem) {
        OnDrawItem(this, index, canvas, rect, state);
        return;
    }
    const bool selected = state.Contains(odSelected);
    canvas->Brush()->SetColor(selected ? clHighlight : Color());
    // Filled before the index is checked, so a row without a folder still gets its background.
    canvas->FillRect(rect);
    if (index < 0 || index >= static_cast<int>(FPaths.size())) return;
    canvas->Font()->SetColor(selected ? clHighlightText : Font()->Color());
    // With a clear brush the text leaves the fill behind it alone. A line at level 3 starts 2 + 3
    // * 8 = 26 pixels from the left edge.
    canvas->Brush()->SetStyle(bsClear);
    canvas->TextOut(rect.Left + 2 + FLevels[static_cast<size_t>(index)] * LevelIndent, rect.Top,
                    Items()->Strings(index));
}

// --- TDriveComboBox -----------------------------------------------------------------------

TDriveComboBox::TDriveComboBox(TComponent* owner) : TWinControl(owner), FItems(std::make_unique<TStringList>()) {
    SetTabStop(true);
    SetBounds(0, 0, 145, 22);
    ReadDrives();
    // Keeps SetItemIndex from calling OnChange while the starting choice is made.
    FApplying = true;
    SetDrive(CurrentFolder());
    FApplying = false;
}

void TDriveComboBox::ReadDrives() {
    // The choice is remembered by its text, since its position may shift when drives come or go.
    // If it is no longer mounted, nothing stays chosen, and OnChange is not called for that.
    const AnsiString chosen = Drive();
    FItems->Clear();
    for (const AnsiString& drive : MountedDrives()) FItems->Add(drive);
    FItemIndex = chosen.empty() ? -1 : FItems->IndexOf(chosen);
    ApplyToWidget();
}

AnsiString TDriveComboBox::Drive() const {
    return FItemIndex >= 0 && FItemIndex < FItems->Count() ? FItems->Strings(FItemIndex) : AnsiString();
}

void TDriveComboBox::SetDrive(const AnsiString& path) {
    std::vector<AnsiString> drives;
    for (int i = 0; i < FItems->Count(); ++i) drives.push_back(FItems->Strings(i));
    // DriveOfPath falls back to the root, which MountedDrives puts first, so a path outside the
    // other drives selects that line.
    SetItemIndex(FItems->IndexOf(DriveOfPath(drives, path)));
}

void TDriveComboBox::SetItemIndex(int index) {
    if (index < -1 || index >= FItems->Count()) index = -1;
    // Choosing the same line again ends here, without an event. The new index has to be stored
    // before ApplyToWidget, which reads it.
    if (index == FItemIndex) return;
    FItemIndex = index;
    ApplyToWidget();
    if (!FApplying && OnChange) OnChange(this);
}

QWidget* TDriveComboBox::CreateWidget(QWidget* parentWidget) {
    auto* box = new TBridgedWidget<QComboBox>(Bridge(), parentWidget);
    Bridge()->Wrapped = true;
    box->setFocusPolicy(Qt::StrongFocus);
    ApplyToWidget();
    // The activated signal comes from the user's choice and not from setCurrentIndex, so
    // ApplyToWidget does not lead back here. With the box as context, the connection ends with it.
    QObject::connect(box, &QComboBox::activated, box, [this](int index) { SetItemIndex(index); });
    return box;
}

void TDriveComboBox::ApplyToWidget() {
    auto* box = dynamic_cast<QComboBox*>(Widget());
    // Before the widget exists the strings and the index simply wait in the fields.
    if (!box) return;
    // Clearing and refilling moves the box's current index, the first added item becoming current,
    // so signals are held back meanwhile and the real index, which may be -1, is set after the
    // items.
    const QSignalBlocker quiet(box);
    box->clear();
    for (int i = 0; i < FItems->Count(); ++i) box->addItem(ToQt(FItems->Strings(i)));
    box->setCurrentIndex(FItemIndex);
    box->setFont(ToQtFont(*Font()));
}
