/*
 * Stores registry keys and values in one text file per root key, the hive. Nothing is cached:
 * reads go through ReadHive under a shared file lock, and changes go through ChangeHive, which
 * loads, alters and replaces the whole hive under an exclusive lock, so processes see each other's
 * changes at their next call. A TRegistry holds just its root, the path of the open key and two
 * flags, and finds the key again by path each time. Names are matched without regard to letter
 * case but keep the spelling they were first stored with.
 */
#include "platform/Registry.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/Exception.h"
#include "platform/FileSystem.h"
#include "platform/TStrings.h"

namespace {

// Format writes this as the first line and Parse demands it exactly.
constexpr const char* Magic = "BRASSEL REGISTRY 1";
// A hive larger than this is not one of ours; refusing it keeps a damaged or
// planted file from eating the memory of every program that reads settings.
constexpr size_t MaxHiveBytes = 16 * 1024 * 1024;

std::mutex RootLock;
// Built on first use, so it is ready even if another file's static initialiser sets the root.
// RootLock guards it.
std::string& StoreRoot() {
    static std::string root;
    return root;
}

[[noreturn]] void Fail(const std::string& detail) { throw ERegistryException(Utf8ToUtf16(detail)); }

std::string SystemError(int error) { return std::strerror(error); }

// --- Key paths ----------------------------------------------------------------

// "\Software\\Varnholt\" is "Software\Varnholt": empty parts are dropped.
AnsiString NormalKey(const AnsiString& key) {
    AnsiString out;
    size_t start = 0;
    // With "A\B" the first turn takes "A" and moves start to 2, the second finds no separator,
    // takes "B" and moves start to 4, past the size, which ends the loop. The <= only adds a turn
    // with an empty part, which is dropped.
    while (start <= key.size()) {
        size_t end = key.find('\\', start);
        if (end == AnsiString::npos) end = key.size();
        if (end > start) {
            if (!out.empty()) out += '\\';
            out.append(key, start, end - start);
        }
        start = end + 1;
    }
    return out;
}

// Used for comparisons only; folded text is not stored, so the user's spelling survives.
AnsiString Fold(const AnsiString& text) { return AnsiUpperCase(text); }

// A leading backslash makes `relative` count from the top. From base "Software\A", "B" gives
// "Software\A\B", "\B" gives "B", an empty text gives the base itself and "\" gives the empty
// path, the top.
AnsiString Join(const AnsiString& base, const AnsiString& relative) {
    const AnsiString tail = NormalKey(relative);
    if (!relative.empty() && relative[0] == '\\') return tail;
    if (base.empty()) return tail;
    if (tail.empty()) return base;
    return base + "\\" + tail;
}

AnsiString ParentOf(const AnsiString& path) {
    const size_t at = path.rfind('\\');
    return at == AnsiString::npos ? AnsiString() : path.substr(0, at);
}

// --- Escaping -------------------------------------------------------------------

bool NeedsEscape(unsigned char c) { return c < 0x20 || c == 0x7F || c == '%' || c == '=' || c == '[' || c == ']'; }

// Encodes the bytes that carry meaning in the hive's lines, so a name with a line break or "="
// cannot split its line: "a=b" becomes "a%3Db". Bytes above 0x7F pass unchanged.
std::string Escape(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (!NeedsEscape(c)) {
            out += static_cast<char>(c);
            continue;
        }
        out += '%';
        out += hex[c >> 4];
        out += hex[c & 15];
    }
    return out;
}

// Capital digits only, as Escape writes them; "%3d" is refused.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The reverse of Escape. A raw byte that Escape would have encoded is refused as damage, not
// accepted as it stands. On false, `out` may hold the part decoded so far.
bool Unescape(std::string_view text, std::string& out) {
    out.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c != '%') {
            if (NeedsEscape(c)) return false;
            out += static_cast<char>(c);
            continue;
        }
        // Both digits must be there: "%4" has size 2 and fails since 0 + 2 >= 2, while "%41" has
        // size 3 and passes.
        if (i + 2 >= text.size()) return false;
        const int high = HexDigit(text[i + 1]);
        const int low = HexDigit(text[i + 2]);
        if (high < 0 || low < 0) return false;
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return true;
}

bool ParseInteger(std::string_view text, int& value) {
    // Eleven characters are just enough for "-2147483648", and the limit also keeps the sum below
    // far inside long long.
    if (text.empty() || text.size() > 11) return false;
    size_t i = 0;
    bool negative = false;
    if (text[0] == '-') {
        negative = true;
        i = 1;
    }
    if (i == text.size()) return false;
    long long number = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        number = number * 10 + (text[i] - '0');
    }
    if (negative) number = -number;
    // Checked after the sign is applied, so -2147483648 is accepted and 2147483648 is not. `value`
    // stays untouched on failure.
    if (number < INT32_MIN || number > INT32_MAX) return false;
    value = static_cast<int>(number);
    return true;
}

// --- The hive in memory -----------------------------------------------------------

using TKeys = std::vector<RegistryFile::TKey>;

// The pointer goes into the vector, so adding or erasing keys makes it stale. The empty path finds
// nothing, because the top of the registry has no entry of its own.
RegistryFile::TKey* FindKey(TKeys& keys, const AnsiString& path) {
    const AnsiString folded = Fold(path);
    for (auto& key : keys)
        if (Fold(key.Path) == folded) return &key;
    return nullptr;
}

const RegistryFile::TKey* FindKey(const TKeys& keys, const AnsiString& path) {
    // The const is cast away only to share the search; nothing is modified and the result is const
    // again.
    return FindKey(const_cast<TKeys&>(keys), path);
}

RegistryFile::TValue* FindValue(RegistryFile::TKey& key, const AnsiString& name) {
    const AnsiString folded = Fold(name);
    for (auto& value : key.Values)
        if (Fold(value.Name) == folded) return &value;
    return nullptr;
}

// The key, and every key above it, created when missing; returns the stored
// spelling of the key.
AnsiString CreateKey(TKeys& keys, const AnsiString& path) {
    // The top needs no entry, and this also ends the recursion.
    if (path.empty()) return path;
    if (auto* found = FindKey(keys, path)) return found->Path;
    // Recursion makes the missing parents first and hands back their stored spelling. With only
    // "a" stored, "A\B\C" adds "a\B" and then "a\B\C", so parents made here stand before their
    // children.
    const AnsiString parent = CreateKey(keys, ParentOf(path));
    const AnsiString own = path.substr(path.rfind('\\') == AnsiString::npos ? 0 : path.rfind('\\') + 1);
    RegistryFile::TKey key;
    key.Path = parent.empty() ? own : parent + "\\" + own;
    keys.push_back(key);
    return key.Path;
}

bool IsBelow(const AnsiString& path, const AnsiString& ancestor) {
    const AnsiString p = Fold(path), a = Fold(ancestor);
    // The character after the prefix must be a backslash, or "Software" would count as lying below
    // "Soft". A key counts as below itself, which lets DeleteKey take the key with its subtree.
    return p == a || (p.size() > a.size() && p.compare(0, a.size(), a) == 0 && p[a.size()] == '\\');
}

// --- The hive's file --------------------------------------------------------------

std::string DefaultFolder(TRegRootKey root) {
    if (root == HKEY_LOCAL_MACHINE) return "/var/lib/kelvora/registry";
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // Only an absolute path is taken, as the XDG rules ask; a relative one falls through to HOME.
    if (config && config[0] == '/') return std::string(config) + "/kelvora/registry";
    const char* home = std::getenv("HOME");
    return std::string(home && home[0] ? home : "/tmp") + "/.config/kelvora/registry";
}

// The folder set by SetStoreRoot comes first, then the environment variable, then the default for
// the root. The first two give both roots the same folder, where the file names in HiveFile keep
// them apart.
std::string RootFolder(TRegRootKey root) {
    {
        std::lock_guard<std::mutex> guard(RootLock);
        if (!StoreRoot().empty()) return StoreRoot();
    }
    const char* env = std::getenv("BRASSEL_REGISTRY_ROOT");
    if (env && env[0]) return env;
    return DefaultFolder(root);
}

// The lock between the store's users: a file of its own beside the hive,
// since the hive itself is replaced by every save.
class THiveLock {
public:
    // Writers pass createFolder and may wait for every other holder; readers share the lock and do
    // not create the folder.
    THiveLock(const std::string& hive, bool exclusive, bool createFolder) {
        const std::string folder = hive.substr(0, hive.rfind('/'));
        if (createFolder && !ForceDirectories(Utf8ToAnsi(folder)))
            Fail("cannot create the registry folder " + folder + ": " + SystemError(errno));
        const std::string lockPath = hive + ".lock";
        // Created when missing and left in place afterwards: if it were removed, two processes
        // could hold locks on different files of the same name. O_NOFOLLOW refuses a symbolic link
        // here.
        FHandle = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (FHandle < 0) {
            // A reader of a store nobody has written yet needs no lock.
            if (!createFolder && errno == ENOENT) return;
            Fail("cannot open the registry lock " + lockPath + ": " + SystemError(errno));
        }
        // Waits until the lock is free and goes on waiting after a signal. Each object opens the
        // file anew, so threads of one process exclude each other too, and taking a second lock on
        // a hive while holding the exclusive one would wait forever.
        while (::flock(FHandle, exclusive ? LOCK_EX : LOCK_SH) != 0) {
            if (errno == EINTR) continue;
            // Saved because close may overwrite errno. The handle is closed by hand because a
            // constructor that throws does not run the destructor.
            const int error = errno;
            ::close(FHandle);
            Fail("cannot lock the registry " + hive + ": " + SystemError(error));
        }
    }
    ~THiveLock() {
        // Closing the handle also releases the lock.
        if (FHandle >= 0) ::close(FHandle);
    }
    THiveLock(const THiveLock&) = delete;
    THiveLock& operator=(const THiveLock&) = delete;

private:
    int FHandle = -1;
};

TKeys LoadHive(const std::string& hive) {
    const int fd = ::open(hive.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // A missing file is an empty hive, not an error, so the first read of a new store works.
        if (errno == ENOENT) return {};
        Fail("cannot read the registry " + hive + ": " + SystemError(errno));
    }
    std::string text;
    char block[65536];
    for (;;) {
        const ssize_t got = ::read(fd, block, sizeof block);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            const int error = errno;
            ::close(fd);
            Fail("cannot read the registry " + hive + ": " + SystemError(error));
        }
        if (got == 0) break;
        text.append(block, static_cast<size_t>(got));
        // Tested after each block, so the text exceeds the limit by at most one block of 65536
        // bytes before it is refused.
        if (text.size() > MaxHiveBytes) {
            ::close(fd);
            Fail("the registry " + hive + " is too large to be a registry file");
        }
    }
    ::close(fd);
    return RegistryFile::Parse(text, hive);
}

void SaveHive(const std::string& hive, const TKeys& keys) {
    if (!ReplaceFileContents(Utf8ToAnsi(hive), RegistryFile::Format(keys)))
        Fail("cannot write the registry " + hive + ": " + SystemError(errno));
}

// One read of a hive, under the shared lock.
TKeys ReadHive(TRegRootKey root) {
    const std::string hive = TRegistry::HiveFile(root);
    // Taken before the load and held to the end of the function, so no writer that uses this lock
    // works on the hive during the read.
    THiveLock lock(hive, false, false);
    return LoadHive(hive);
}

// One change of a hive: read, changed by `change`, written back when it says
// so, all under the exclusive lock.
template <class Change>
auto ChangeHive(TRegRootKey root, Change change) {
    const std::string hive = TRegistry::HiveFile(root);
    THiveLock lock(hive, true, true);
    // Loaded only once the lock is held; an earlier copy could miss another process's change and
    // undo it when saved.
    TKeys keys = LoadHive(hive);
    bool changed = false;
    // `change` works on the copy in memory, so if it throws nothing is written. It must not read
    // or change the same hive through TRegistry, which would wait for the lock held here.
    auto result = change(keys, changed);
    if (changed) SaveHive(hive, keys);
    return result;
}

std::string Describe(const AnsiString& key, const AnsiString& name) {
    return "value \"" + AnsiToUtf8(name) + "\" of key \"" + AnsiToUtf8(key) + "\"";
}

}  // namespace

// --- RegistryFile -------------------------------------------------------------------

namespace RegistryFile {

// After the first line, "[path]" opens a key and "s name=text" or "i name=number" adds a value to
// the latest key; blank lines are skipped. Any other line is refused with its number, so a damaged
// hive is not loaded in part. An empty text gives no keys.
std::vector<TKey> Parse(const std::string& text, const std::string& origin) {
    std::vector<TKey> keys;
    size_t lineNumber = 0;
    size_t start = 0;
    // Does not return, since Fail throws; the code after each check relies on that.
    auto damaged = [&](const char* why) {
        Fail("the registry file " + origin + " is damaged (line " + std::to_string(lineNumber) + ": " + why + ")");
    };
    bool sawMagic = false;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // Format ends each line with a line break, so a last line without one points to a file cut
        // short.
        if (end == std::string::npos) {
            ++lineNumber;
            damaged("unterminated line");
        }
        const std::string_view line(text.data() + start, end - start);
        start = end + 1;
        ++lineNumber;
        if (!sawMagic) {
            if (line != Magic) damaged("not a registry file");
            sawMagic = true;
            continue;
        }
        if (line.empty()) continue;
        if (line.front() == '[') {
            if (line.size() < 2 || line.back() != ']') damaged("bad key line");
            std::string path;
            if (!Unescape(line.substr(1, line.size() - 2), path)) damaged("bad escape in a key");
            const AnsiString normal = NormalKey(path);
            // Only the normal form is accepted, because lookups use normalised paths and a key
            // stored as "A\\B" could not be found.
            if (normal.empty() || normal != path) damaged("bad key path");
            // Compared without letter case, as in lookups; otherwise the second of "A" and "a"
            // could not be reached.
            if (FindKey(keys, normal)) damaged("key listed twice");
            keys.push_back(TKey{normal, {}});
            continue;
        }
        if (keys.empty()) damaged("value outside a key");
        if (line.size() < 3 || line[1] != ' ' || (line[0] != 's' && line[0] != 'i')) damaged("bad value line");
        // Escaped names hold no "=", so the first one is the separator. In "s Name=a%3Db" it
        // stands at 6, the name is the four characters from 2, and the data decodes to "a=b".
        const size_t equals = line.find('=', 2);
        if (equals == std::string_view::npos) damaged("value without '='");
        TValue value;
        if (!Unescape(line.substr(2, equals - 2), value.Name)) damaged("bad escape in a value name");
        const std::string_view data = line.substr(equals + 1);
        if (line[0] == 's') {
            value.Type = rdString;
            if (!Unescape(data, value.Text)) damaged("bad escape in a text");
        } else {
            value.Type = rdInteger;
            if (!ParseInteger(data, value.Integer)) damaged("bad integer");
        }
        // Duplicates are looked for within the latest key only; the same name may stand under
        // other keys.
        if (FindValue(keys.back(), value.Name)) damaged("value listed twice");
        keys.back().Values.push_back(std::move(value));
    }
    if (!text.empty() && !sawMagic) damaged("not a registry file");
    return keys;
}

// Writes keys and values in the order they are held, so loading and saving keeps the file's order.
// Names and texts go through Escape, which Parse undoes.
std::string Format(const std::vector<TKey>& keys) {
    std::string out = std::string(Magic) + "\n";
    for (const auto& key : keys) {
        out += '[';
        out += Escape(key.Path);
        out += "]\n";
        for (const auto& value : key.Values) {
            if (value.Type == rdInteger) out += "i " + Escape(value.Name) + "=" + std::to_string(value.Integer) + "\n";
            else out += "s " + Escape(value.Name) + "=" + Escape(value.Text) + "\n";
        }
    }
    return out;
}

}  // namespace RegistryFile

// --- TRegistry ----------------------------------------------------------------------

void TRegistry::SetStoreRoot(const std::string& folder) {
    // Objects ask for the hive's path at each access, so a new root also affects those already
    // open, which keep their key's path.
    std::lock_guard<std::mutex> guard(RootLock);
    StoreRoot() = folder;
}

std::string TRegistry::HiveFile(TRegRootKey rootKey) {
    return RootFolder(rootKey) + (rootKey == HKEY_LOCAL_MACHINE ? "/machine.reg" : "/user.reg");
}

void TRegistry::SetRootKey(TRegRootKey rootKey) {
    // The open path belongs to the old root, so it must not carry over to the new one.
    CloseKey();
    FRootKey = rootKey;
}

// The path is taken relative to the open key, if there is one. On failure the earlier key stays
// open, since the fields change only after the key is found or made.
bool TRegistry::OpenKey(const AnsiString& key, bool canCreate) {
    const AnsiString path = Join(FOpen ? FCurrentPath : AnsiString(), key);
    AnsiString stored;
    bool found = false;
    if (!canCreate) {
        const TKeys keys = ReadHive(FRootKey);
        if (const auto* existing = FindKey(keys, path)) {
            stored = existing->Path;
            found = true;
        }
        // The top can be opened though it has no entry; `stored` then stays empty.
        if (path.empty()) found = true;
    } else {
        stored = ChangeHive(FRootKey, [&](TKeys& keys, bool& changed) {
            const size_t before = keys.size();
            const AnsiString made = CreateKey(keys, path);
            // Opening a key that exists adds nothing, and the hive is not rewritten.
            changed = keys.size() != before;
            return made;
        });
        found = true;
    }
    if (!found) return false;
    FCurrentPath = stored;
    FOpen = true;
    FReadOnly = false;
    return true;
}

bool TRegistry::OpenKeyReadOnly(const AnsiString& key) {
    if (!OpenKey(key, false)) return false;
    // Set after OpenKey, which clears the flag.
    FReadOnly = true;
    return true;
}

void TRegistry::CloseKey() {
    FOpen = false;
    FReadOnly = false;
    FCurrentPath.clear();
}

bool TRegistry::KeyExists(const AnsiString& key) const {
    const AnsiString path = Join(FOpen ? FCurrentPath : AnsiString(), key);
    if (path.empty()) return true;
    const TKeys keys = ReadHive(FRootKey);
    return FindKey(keys, path) != nullptr;
}

bool TRegistry::DeleteKey(const AnsiString& key) {
    // With no key open, deleting by a path from the top is allowed, so RequireWritable, which
    // insists on an open key, is called only to raise the read-only error.
    if (FReadOnly) RequireWritable();
    const AnsiString path = Join(FOpen ? FCurrentPath : AnsiString(), key);
    // The top itself cannot be deleted. An empty `key` with a key open means that open key: it
    // goes with its subtree while this object keeps its path, and a later write makes it again.
    if (path.empty()) return false;
    return ChangeHive(FRootKey, [&](TKeys& keys, bool& changed) {
        const size_t before = keys.size();
        keys.erase(std::remove_if(keys.begin(), keys.end(),
                                  [&](const RegistryFile::TKey& k) { return IsBelow(k.Path, path); }),
                   keys.end());
        changed = keys.size() != before;
        return changed;
    });
}

void TRegistry::GetKeyNames(TStrings* names) const {
    names->Clear();
    if (!FOpen) return;
    const TKeys keys = ReadHive(FRootKey);
    // Only direct children have this as their parent. The names lose the parent and its backslash:
    // with "Software" open, "Software\A" is cut at 9 and gives "A".
    const AnsiString parent = Fold(FCurrentPath);
    for (const auto& key : keys)
        if (Fold(ParentOf(key.Path)) == parent && !key.Path.empty())
            names->Add(key.Path.substr(FCurrentPath.empty() ? 0 : FCurrentPath.size() + 1));
}

void TRegistry::GetValueNames(TStrings* names) const {
    names->Clear();
    if (!FOpen) return;
    TKeys keys = ReadHive(FRootKey);
    // A key deleted by someone else since it was opened gives an empty list, not an error.
    if (auto* key = FindKey(keys, FCurrentPath))
        for (const auto& value : key->Values) names->Add(value.Name);
}

void TRegistry::RequireOpen() const {
    if (!FOpen) Fail("no registry key is open");
}

void TRegistry::RequireWritable() const {
    RequireOpen();
    if (FReadOnly) Fail("the key \"" + AnsiToUtf8(FCurrentPath) + "\" is open for reading only");
}

bool TRegistry::ValueExists(const AnsiString& name) const { return GetDataType(name) != rdUnknown; }

// No open key, a vanished key and a missing value all give rdUnknown, so ValueExists answers false
// for them without raising.
TRegDataType TRegistry::GetDataType(const AnsiString& name) const {
    if (!FOpen) return rdUnknown;
    TKeys keys = ReadHive(FRootKey);
    auto* key = FindKey(keys, FCurrentPath);
    if (!key) return rdUnknown;
    const auto* value = FindValue(*key, name);
    return value ? value->Type : rdUnknown;
}

AnsiString TRegistry::ReadString(const AnsiString& name) const {
    RequireOpen();
    TKeys keys = ReadHive(FRootKey);
    auto* key = FindKey(keys, FCurrentPath);
    const auto* value = key ? FindValue(*key, name) : nullptr;
    // A missing value reads as an empty text; ValueExists tells it from a stored empty one. A
    // value of the other type raises instead of being converted.
    if (!value) return AnsiString();
    if (value->Type != rdString) Fail("invalid data type of " + Describe(FCurrentPath, name) + ": not a text");
    return value->Text;
}

int TRegistry::ReadInteger(const AnsiString& name) const {
    RequireOpen();
    TKeys keys = ReadHive(FRootKey);
    auto* key = FindKey(keys, FCurrentPath);
    const auto* value = key ? FindValue(*key, name) : nullptr;
    // Unlike ReadString this raises for a missing value, since any number returned could also be a
    // stored one.
    if (!value) Fail("missing " + Describe(FCurrentPath, name));
    if (value->Type != rdInteger) Fail("invalid data type of " + Describe(FCurrentPath, name) + ": not an integer");
    return value->Integer;
}

namespace {

// Writes one value into the open key, which is made again when another
// process deleted it meanwhile.
void PutValue(TRegRootKey root, const AnsiString& path, const RegistryFile::TValue& value) {
    ChangeHive(root, [&](TKeys& keys, bool& changed) {
        CreateKey(keys, path);
        // Looked up after CreateKey, because adding keys may move the vector's elements.
        auto* key = FindKey(keys, path);
        // Reached for the empty path, for which CreateKey makes nothing; the throw leaves the
        // hive's file as it was.
        if (!key) Fail("values cannot be written at the top of the registry");
        if (auto* existing = FindValue(*key, value.Name)) {
            // All the data is copied, so a value that changes type keeps nothing of its old
            // content. The name keeps its stored spelling.
            existing->Type = value.Type;
            existing->Text = value.Text;
            existing->Integer = value.Integer;
        } else {
            key->Values.push_back(value);
        }
        changed = true;
        // Not used by the caller, but ChangeHive stores the result in a variable, so the lambda
        // has to return something.
        return true;
    });
}

}  // namespace

void TRegistry::WriteString(const AnsiString& name, const AnsiString& value) {
    // Checked before the hive is touched, so a refused write neither takes the lock nor creates
    // the folder.
    RequireWritable();
    RegistryFile::TValue entry;
    entry.Name = name;
    entry.Type = rdString;
    entry.Text = value;
    PutValue(FRootKey, FCurrentPath, entry);
}

void TRegistry::WriteInteger(const AnsiString& name, int value) {
    RequireWritable();
    RegistryFile::TValue entry;
    entry.Name = name;
    entry.Type = rdInteger;
    entry.Integer = value;
    PutValue(FRootKey, FCurrentPath, entry);
}

bool TRegistry::DeleteValue(const AnsiString& name) {
    RequireWritable();
    return ChangeHive(FRootKey, [&](TKeys& keys, bool& changed) {
        auto* key = FindKey(keys, FCurrentPath);
        // The key is gone already, so there is no value to delete; it is not made again as a write
        // would do.
        if (!key) return false;
        const AnsiString folded = Fold(name);
        const size_t before = key->Values.size();
        key->Values.erase(std::remove_if(key->Values.begin(), key->Values.end(),
                                         [&](const RegistryFile::TValue& v) { return Fold(v.Name) == folded; }),
                          key->Values.end());
        // The hive is rewritten only if something was removed, and the same answer tells the
        // caller whether the value existed.
        changed = key->Values.size() != before;
        return changed;
    });
}
