/*
 * Keeps print bands as named records in one project file, next to a list of bands in memory. Reads
 * load the whole file into a string and split it with WalkRecords; changes build new contents from
 * the records and replace the file through SaveFileBytes. In memory FBands owns the bands and
 * FBandNames holds their names at the same indexes, so the two must change together. LoadAllBands
 * and SaveAllBands move between the two sides, using the single-band methods for each band.
 */
#include "library/print/TMPrintProject.h"

#include <algorithm>
#include <cstdio>

#include "library/foundation/EMFileError.h"
#include "library/foundation/TxTools.h"
#include "library/print/TMPrintDialogs.h"
#include "platform/FileSystem.h"
#include "platform/SysUtils.h"

namespace {

// Only the start of the first line is compared with this, without regard to case, so a longer
// first line is accepted too.
constexpr char Header[] = "RiveltoProject";
// Ends both the text lines and the data of a record. Offsets in this code count it as 2 bytes.
constexpr char LineEnd[] = "\r\n";

// The line at `at` up to and including CR LF (or to the end); false at the
// end of the data.
bool LineAt(const std::string& bytes, size_t at, std::string& line, size_t& next) {
    if (at >= bytes.size()) return false;
    const size_t end = bytes.find(LineEnd, at);
    if (end == std::string::npos) {
        // The last line may lack its line end; it is returned up to the end of the data.
        line = bytes.substr(at);
        next = bytes.size();
    } else {
        line = bytes.substr(at, end - at);
        next = end + 2;
    }
    return true;
}

// Builds a record's first line: the data length in eight digits, followed directly by the name. A
// length of 1234 and the name Head give "00001234Head". WalkRecords reads the same eight
// characters back.
AnsiString Description(size_t length, const AnsiString& name) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%08zu", length % 100000000u);
    return AnsiString(digits) + name + LineEnd;
}

// Band events and design position kept through a read or a write.
struct TSavedBandState {
    explicit TSavedBandState(TMPrintBand* band)
        : Band(band),
          Placement(band->OnPlacement),
          Modification(band->OnModification),
          Restore(band->OnRestore),
          OwnerDraw(band->OnOwnerDraw),
          Left(band->DesignLeft),
          Top(band->DesignTop) {}
    // Runs on an exception as well, so the band gets its handlers and design position back
    // whatever clearing, assigning or streaming did to them. The band must still exist then.
    ~TSavedBandState() {
        Band->OnPlacement = Placement;
        Band->OnModification = Modification;
        Band->OnRestore = Restore;
        Band->OnOwnerDraw = OwnerDraw;
        Band->DesignLeft = Left;
        Band->DesignTop = Top;
    }
    TSavedBandState(const TSavedBandState&) = delete;
    TSavedBandState& operator=(const TSavedBandState&) = delete;
    TMPrintBand* Band;
    TMPrintBandPlacementEvent Placement, Modification, Restore;
    TMPrintBandOwnerDrawEvent OwnerDraw;
    int Left, Top;
};

}  // namespace

TMPrintProject::TMPrintProject(TComponent* owner)
    : TComponent(owner), FBandNames(std::make_unique<TStringList>()), FFile(std::make_unique<TMFile>(nullptr)) {
    FFile->SetRandomAccess(true);
}

TMPrintProject::~TMPrintProject() { ClearBands(); }

AnsiString TMPrintProject::ValidateBandName(const AnsiString& name) {
    // Every record's name of a file is validated on every read, so this
    // takes one pass: a Polish letter becomes its base letter and only
    // letters, digits and _ are kept (which leaves out the blanks a trim
    // would take off).
    AnsiString result;
    for (char c : name) {
        const char base = PolishLetterBase(c);
        if ((base >= 'A' && base <= 'Z') || (base >= 'a' && base <= 'z') || (base >= '0' && base <= '9') || base == '_')
            result += base;
    }
    // A name must not start with a digit: "2nd page" loses its blank and becomes "_2ndpage". The
    // result is empty when no character is kept.
    if (!result.empty() && result[0] >= '0' && result[0] <= '9') result = "_" + result;
    return result;
}

bool TMPrintProject::SameName(const AnsiString& a, const AnsiString& b) {
    return AnsiUpperCase(Trim(a)) == AnsiUpperCase(Trim(b));
}

// Returns false only when the file does not exist; an empty file gives true and no bytes. Errors
// while reading close the file before they are passed on.
bool TMPrintProject::ReadFileBytes(std::string& bytes) {
    bytes.clear();
    if (!FileExists(GetPath())) return false;
    FFile->SetReadOnly(true);
    FFile->Open();
    try {
        const uint64_t size = FFile->GetSize();
        bytes.resize(static_cast<size_t>(size));
        size_t done = 0;
        while (done < bytes.size()) {
            const int chunk = static_cast<int>(std::min<size_t>(bytes.size() - done, 1 << 20));
            const int got = FFile->Read(bytes.data() + done, chunk);
            if (got <= 0) break;
            done += static_cast<size_t>(got);
        }
        // If reading stops early, the string is cut to what really arrived, so no zero bytes are
        // taken for records.
        bytes.resize(done);
    } catch (...) {
        FFile->Close();
        throw;
    }
    FFile->Close();
    return true;
}

// Follows the length fields from record to record. A header of 16 bytes and the line "00000005Foo"
// put the data at 29, and with 5 bytes of data and the line end the next record starts at 36.
// `end` is left where the walk stopped, within the file. An empty or foreign file throws.
std::vector<TMPrintProject::TRecord> TMPrintProject::WalkRecords(const std::string& bytes, size_t& end) const {
    std::string line;
    size_t at = 0;
    if (!LineAt(bytes, 0, line, at) || AnsiUpperCase(line.substr(0, sizeof Header - 1)) != AnsiUpperCase(Header))
        throw EMPrintError(EMPrintError::ProjectHeaderInvalid, GetPath());
    std::vector<TRecord> records;
    for (;;) {
        end = std::min(at, bytes.size());
        size_t next = 0;
        if (!LineAt(bytes, at, line, next)) break;
        const AnsiString description = Trim(line);
        uint32_t length = 0;
        if (description.size() < 8 || !TxTools::DecodeSubStringToUnsignedInt(length, 0, 8, description.c_str(),
                                                                             static_cast<int>(description.size())))
            break;
        TRecord record;
        record.Start = at;
        record.DataStart = next;
        record.Length = length;
        record.Name = ValidateBandName(Trim(description.substr(8)));
        // The data must lie inside the file and be followed by a line end. A record that fails
        // this is still listed, so callers have to check Complete before they use its data.
        record.Complete = next + length + 2 <= bytes.size() && bytes.compare(next + length, 2, LineEnd) == 0;
        records.push_back(record);
        at = next + length + 2;
    }
    return records;
}

// Lists records in file order, repeated names and incomplete records included. A missing file
// gives an empty list.
void TMPrintProject::ReadBandNames(TStrings* names) {
    names->Clear();
    std::string bytes;
    if (!ReadFileBytes(bytes)) return;
    size_t end = 0;
    for (const auto& record : WalkRecords(bytes, end)) names->Add(record.Name);
}

// Uses the first record of the name and ignores later ones. A missing file throws whatever
// raiseWhenMissing says; that flag covers only a name not found or a record that cannot be used.
bool TMPrintProject::ReadBand(TMPrintBand* band, const AnsiString& name, bool raiseWhenMissing) {
    const AnsiString wanted = ValidateBandName(name);
    bool found = false;
    {
        TSavedBandState saved(band);
        std::string bytes;
        if (!ReadFileBytes(bytes)) {
            EMFileErrorOrigin origin{"TMFile", "", GetPath()};
            throw EMFileError(origin, 101);
        }
        size_t end = 0;
        for (const auto& record : WalkRecords(bytes, end)) {
            if (!SameName(record.Name, wanted)) continue;
            // A matching record empties the band, also when it proves unusable.
            band->SetTextCondensed(false);
            band->ClearAll();
            if (!record.Complete) break;
            try {
                // The record is read into a separate band first, so a failure halfway leaves the
                // caller's band empty and not partly filled.
                TMPrintBand loaded(nullptr);
                loaded.ReadFromStream(std::string_view(bytes).substr(record.DataStart, record.Length));
                band->ForceAssign(&loaded);
                found = true;
            } catch (const Exception&) {
                // A band that cannot be streamed in is an unusable record.
            }
            break;
        }
    }
    // Thrown after the inner scope has ended, so the band's handlers and position are already
    // restored.
    if (!found && raiseWhenMissing) throw EMPrintError(EMPrintError::ProjectBandNotFound, wanted);
    return found;
}

namespace {

// The file's bytes with the first record of the name removed and the
// records after it moved down; cut at the end of the last well-formed
// record. `removed` tells whether one was removed.
std::string WithoutBand(const std::string& bytes, const std::vector<TMPrintProject::TRecord>& records, size_t end,
                        const AnsiString& wanted, bool (*same)(const AnsiString&, const AnsiString&), bool& removed) {
    removed = false;
    std::string result;
    for (const auto& record : records) {
        if (!removed) {
            if (!same(record.Name, wanted)) continue;
            removed = true;
            // What stands before the removed record is copied unchanged; the complete records
            // after it are rebuilt with their validated names.
            result = bytes.substr(0, record.Start);
            continue;
        }
        if (!record.Complete) break;
        result += Description(record.Length, record.Name);
        // The 2 takes along the line end after the data.
        result.append(bytes, record.DataStart, record.Length + 2);
    }
    if (removed) return result;
    // Nothing removed: the file still ends with its last well-formed record.
    for (const auto& record : records)
        if (!record.Complete) return bytes.substr(0, record.Start);
    return bytes.substr(0, end);
}

}  // namespace

// Replaces the whole contents of the file; a failure is raised as a file error.
void TMPrintProject::SaveFileBytes(const std::string& bytes) {
    if (ReplaceFileContents(GetPath(), bytes)) return;
    EMFileErrorOrigin origin{"TMFile", "", GetPath()};
    EMFileError::Generate(origin, 109, "rename");
}

bool TMPrintProject::DeleteBand(const AnsiString& name) {
    const AnsiString wanted = ValidateBandName(name);
    std::string bytes;
    if (!ReadFileBytes(bytes)) return false;
    size_t end = 0;
    const std::vector<TRecord> records = WalkRecords(bytes, end);
    bool removed = false;
    const std::string result = WithoutBand(bytes, records, end, wanted, SameName, removed);
    // A file with an unusable tail is rewritten without it even when no record had the name, so
    // false does not mean that the file is unchanged.
    if (result != bytes) SaveFileBytes(result);
    return removed;
}

// The new record goes to the end of the file, so saving an existing band moves it behind the
// others. The band is streamed before the file is written, so a failure in streaming leaves the
// file as it was.
void TMPrintProject::WriteBand(TMPrintBand* band, const AnsiString& name) {
    const AnsiString valid = ValidateBandName(name);
    std::string bytes;
    const bool existed = ReadFileBytes(bytes);
    // An existing file that is not a project file is refused rather than
    // written over; of a project file only the first line is replaced by
    // the header (a longer first line must not spill into the records).
    if (existed && !bytes.empty()) {
        size_t end = 0;
        // Called just for its header check, which throws for a foreign file.
        WalkRecords(bytes, end);
        std::string line;
        size_t next = 0;
        LineAt(bytes, 0, line, next);
        bytes = std::string(Header) + LineEnd + bytes.substr(next);
    } else {
        bytes = std::string(Header) + LineEnd;
    }
    size_t end = 0;
    const std::vector<TRecord> records = WalkRecords(bytes, end);
    bool removed = false;
    bytes = WithoutBand(bytes, records, end, valid, SameName, removed);
    // The file is written with its clean header before the error is raised, but no band is added.
    if (valid.empty()) {
        SaveFileBytes(bytes);
        throw EMPrintError(EMPrintError::ProjectBandUnnamed, GetPath());
    }
    std::string stream;
    {
        TSavedBandState saved(band);
        // Switched off only while the band is streamed; the guard above puts the handlers back.
        band->OnPlacement = nullptr;
        band->OnModification = nullptr;
        band->OnRestore = nullptr;
        band->OnOwnerDraw = nullptr;
        stream = band->WriteToStream();
    }
    bytes += Description(stream.size(), valid);
    bytes += stream;
    bytes += LineEnd;
    SaveFileBytes(bytes);
}

TMPrintBand* TMPrintProject::CreateBand() {
    FBands.push_back(std::make_unique<TMPrintBand>(nullptr));
    // The empty name keeps both lists at the same length until SetBandNames gives a real one.
    FBandNames->Add("");
    return FBands.back().get();
}

// An index out of range is ignored. The band is moved out first and destroyed on return, when both
// lists already agree again.
void TMPrintProject::DestroyBand(int index) {
    if (index < 0 || index >= GetBandCount()) return;
    auto band = std::move(FBands[static_cast<size_t>(index)]);
    FBands.erase(FBands.begin() + index);
    FBandNames->Delete(index);
}

// Names are unique without regard to case, but empty names may repeat. A clash throws before
// anything is changed. The index must be valid.
void TMPrintProject::SetBandNames(int index, const AnsiString& name) {
    const AnsiString valid = Trim(ValidateBandName(name));
    if (!valid.empty())
        for (int i = 0; i < GetBandCount(); ++i)
            if (i != index && SameName(FBandNames->Strings(i), valid))
                throw EMPrintError(EMPrintError::ProjectBandNameUsed, valid);
    if (FBandNames->Strings(index) != valid) FBandNames->Put(index, valid);
}

// The name is trimmed and compared without regard to case but not validated, so "Page 1" does not
// find a band stored as "Page1". An empty name matches nothing, though unnamed bands may exist.
TMPrintBand* TMPrintProject::FindBand(const AnsiString& name) const {
    const AnsiString wanted = AnsiUpperCase(Trim(name));
    if (wanted.empty()) return nullptr;
    for (int i = 0; i < GetBandCount(); ++i)
        if (AnsiUpperCase(Trim(FBandNames->Strings(i))) == wanted) return FBands[static_cast<size_t>(i)].get();
    return nullptr;
}

TMPrintBand* TMPrintProject::BandByName(const AnsiString& name) const {
    if (TMPrintBand* band = FindBand(name)) return band;
    throw EMPrintError(EMPrintError::ProjectBandMissing, name);
}

void TMPrintProject::ClearBands() {
    while (!FBands.empty()) DestroyBand(GetBandCount() - 1);
}

// The bands in memory are dropped before the file is read, so after an error only those loaded so
// far remain. An unusable record or a repeated name stops the loading with an exception.
void TMPrintProject::LoadAllBands() {
    ClearBands();
    TStringList names;
    ReadBandNames(&names);
    for (int i = 0; i < names.Count(); ++i) {
        TMPrintBand* band = CreateBand();
        ReadBand(band, names.Strings(i), true);
        SetBandNames(GetBandCount() - 1, names.Strings(i));
    }
}

// Records are deleted first so that bands no longer in memory vanish from the file. WriteBand
// appends, so the file ends up in list order. Each band needs a name, as WriteBand throws for an
// unnamed one and ends the loop.
void TMPrintProject::SaveAllBands() {
    try {
        TStringList names;
        ReadBandNames(&names);
        for (int i = 0; i < names.Count(); ++i) DeleteBand(names.Strings(i));
    } catch (const Exception&) {
        // Whatever could not be removed is replaced band by band below.
    }
    for (int i = 0; i < GetBandCount(); ++i) WriteBand(FBands[static_cast<size_t>(i)].get(), FBandNames->Strings(i));
}

void TMPrintProject::ExchangeBands(int index1, int index2) {
    const int last = GetBandCount() - 1;
    if (last < 0) return;
    // Indexes out of range are moved to the nearest end: with three bands, 99 means 2.
    index1 = std::clamp(index1, 0, last);
    index2 = std::clamp(index2, 0, last);
    if (index1 == index2) return;
    // Bands and names are swapped together; swapping only one list would give the bands each
    // other's names.
    std::swap(FBands[static_cast<size_t>(index1)], FBands[static_cast<size_t>(index2)]);
    FBandNames->Exchange(index1, index2);
}

// Returns whether the band was changed in the editor. It is false without an editor, or when the
// project or the band is being destroyed.
bool TMPrintProject::ShowBandEditor(TMPrintBand* band) {
    if (!band || ComponentState().Contains(csDestroying) || band->ComponentState().Contains(csDestroying)) return false;
    const auto& editor = PrintDialogs().BandEditor;
    if (!editor) return false;
    // Cleared first, so that the result does not report changes made before the editor was opened.
    band->SetModified(false);
    editor(this, band);
    return band->Modified();
}
