#pragma once
// The registry: a small file-backed store of ours that takes the place of the
// platform's. Two hives, each one file:
//
// - the current user's hive, "user.reg" in $XDG_CONFIG_HOME/kelvora/registry
//   (~/.config/kelvora/registry when the variable is not set);
// - the machine's hive, "machine.reg" in /var/lib/kelvora/registry.
//
// SetStoreRoot (or the environment variable BRASSEL_REGISTRY_ROOT) puts both
// files into one folder instead, which is how tests get a store of their own.
//
// Keys are paths of names separated by "\" ("Software\Varnholt\Rivelto"),
// compared without regard to letter case, Polish letters included, as value
// names are; a key keeps the spelling it was created with. Creating a key
// creates the keys above it. Values are typed: a string (8-bit system text)
// or a 32-bit integer.
//
// Every call reads the hive's file again, and every change rewrites it whole
// through TAtomicFileWriter under an exclusive lock on a lock file beside it
// (readers take the lock shared), so two writers in two processes never lose
// each other's values and a writer killed in the middle of a save leaves the
// old file as it was. A read never writes: opening a key read-only, or
// without create, makes nothing.
//
// Failures raise ERegistryException with a detail text that names the key or
// value and the file: a read of a value of another type, a write through a
// read-only or unopened key, a hive file that cannot be read or written, and
// a hive file that is not a store file of ours (damaged files are refused,
// never half-read).

#include <string>
#include <vector>

#include "platform/Text.h"

class TStrings;

enum TRegRootKey { HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE };

enum TRegDataType { rdUnknown, rdString, rdInteger };

class TRegistry {
public:
    explicit TRegistry(TRegRootKey rootKey = HKEY_CURRENT_USER) : FRootKey(rootKey) {}
    TRegistry(const TRegistry&) = delete;
    TRegistry& operator=(const TRegistry&) = delete;

    // The folder that holds both hive files; empty restores the default
    // places. Set it before any registry object is used.
    static void SetStoreRoot(const std::string& folder);
    // The file of a hive, as the operating system takes it.
    static std::string HiveFile(TRegRootKey rootKey);

    TRegRootKey RootKey() const { return FRootKey; }
    // Closes the current key first.
    void SetRootKey(TRegRootKey rootKey);

    // Opens the key; when it does not exist it is created with `canCreate`,
    // otherwise the answer is false and nothing changes.
    bool OpenKey(const AnsiString& key, bool canCreate);
    // Opens an existing key for reading only; false when it does not exist.
    bool OpenKeyReadOnly(const AnsiString& key);
    void CloseKey();
    // The open key's path as stored (its first spelling); empty when closed.
    const AnsiString& CurrentPath() const { return FCurrentPath; }

    bool KeyExists(const AnsiString& key) const;
    // Removes the key with everything below it; false when it did not exist.
    bool DeleteKey(const AnsiString& key);
    // Names of the open key's direct sub-keys and of its values.
    void GetKeyNames(TStrings* names) const;
    void GetValueNames(TStrings* names) const;

    bool ValueExists(const AnsiString& name) const;
    // rdUnknown when the value does not exist.
    TRegDataType GetDataType(const AnsiString& name) const;
    // A missing value reads as the empty text; a value of another type raises.
    AnsiString ReadString(const AnsiString& name) const;
    // A missing value, or one of another type, raises.
    int ReadInteger(const AnsiString& name) const;
    void WriteString(const AnsiString& name, const AnsiString& value);
    void WriteInteger(const AnsiString& name, int value);
    // False when the value did not exist.
    bool DeleteValue(const AnsiString& name);

private:
    void RequireOpen() const;
    void RequireWritable() const;

    TRegRootKey FRootKey;
    AnsiString FCurrentPath;
    bool FOpen = false;
    bool FReadOnly = false;
};

// What a hive file holds, in the order it is written. Exposed for the store's
// own tests and its fuzz target; callers use TRegistry.
namespace RegistryFile {

struct TValue {
    AnsiString Name;
    TRegDataType Type = rdString;
    AnsiString Text;
    int Integer = 0;
};

struct TKey {
    AnsiString Path;
    std::vector<TValue> Values;
};

// Raises ERegistryException naming `origin` when the text is not a store file.
std::vector<TKey> Parse(const std::string& text, const std::string& origin);
std::string Format(const std::vector<TKey>& keys);

}  // namespace RegistryFile
