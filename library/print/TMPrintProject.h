#pragma once
// Band project files ("rvp"): any number of named bands in one file, each
// stored as the component stream of a band.
//
//   "RiveltoProject" CR LF
//   per band: N as exactly 8 decimal digits, the band's name, CR LF,
//             N bytes of the band's stream, CR LF
//
// A file is read up to its last well-formed record and never past it; a
// damaged record ends the walk. Changes (writing, deleting a band) are made
// on the file's bytes in memory and saved through TAtomicFileWriter, so a
// failed save leaves the file as it was. An existing file that is not a
// project file is refused (961) instead of being written over.
//
// The project can also hold bands in memory, load all of them from the
// file and save all of them back.

#include <memory>
#include <string>
#include <vector>

#include "library/foundation/TMFile.h"
#include "library/print/TMPrintBand.h"
#include "platform/TComponent.h"
#include "platform/TStrings.h"

class TMPrintProject : public TComponent {
    BRL_CLASS(TMPrintProject, TComponent)
    explicit TMPrintProject(TComponent* owner);
    ~TMPrintProject() override;

    const AnsiString& GetPath() const { return FFile->GetPath(); }
    void SetPath(const AnsiString& path) { FFile->SetPath(path); }
    bool GraphicOnly = false;

    static AnsiString ValidateBandName(const AnsiString& name);

    void ReadBandNames(TStrings* names);
    bool ReadBand(TMPrintBand* band, const AnsiString& name, bool raiseWhenMissing);
    void WriteBand(TMPrintBand* band, const AnsiString& name);
    bool DeleteBand(const AnsiString& name);

    TMPrintBand* CreateBand();
    void DestroyBand(int index);
    TMPrintBand* GetBands(int index) const { return FBands.at(static_cast<size_t>(index)).get(); }
    AnsiString GetBandNames(int index) const { return FBandNames->Strings(index); }
    int GetBandCount() const { return static_cast<int>(FBands.size()); }
    void SetBandNames(int index, const AnsiString& name);
    TMPrintBand* FindBand(const AnsiString& name) const;
    TMPrintBand* BandByName(const AnsiString& name) const;
    void ClearBands();
    void LoadAllBands();
    void SaveAllBands();
    void ExchangeBands(int index1, int index2);
    // Opens the band editor on the band modally; true when anything of the
    // band changed while it was open. Without windows it answers as a
    // cancelled editor: false, the band untouched.
    bool ShowBandEditor(TMPrintBand* band);

    // One record as the walk finds it (positions in the file's bytes).
    struct TRecord {
        size_t Start = 0;       // the description line
        size_t DataStart = 0;   // the stream
        size_t Length = 0;      // N
        AnsiString Name;        // validated
        bool Complete = false;  // N bytes and CR LF are there
    };
    // The records of a project file's bytes up to the first unusable one;
    // `end` is where the walk stopped. 961 when the header is wrong.
    std::vector<TRecord> WalkRecords(const std::string& bytes, size_t& end) const;

private:
    bool ReadFileBytes(std::string& bytes);  // false for a missing file
    void SaveFileBytes(const std::string& bytes);
    static bool SameName(const AnsiString& a, const AnsiString& b);

    std::vector<std::unique_ptr<TMPrintBand>> FBands;
    std::unique_ptr<TStringList> FBandNames;
    std::unique_ptr<TMFile> FFile;
};
