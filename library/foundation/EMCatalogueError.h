#pragma once
// The shape the numbered catalogue members of the exception family share: a
// number, a detail text carried along, the family prefix of the code, one
// message for every number, an icon kind, and the catalogue's text of the
// number as the description. A catalogue class derives from
// EMCatalogueErrorOf<itself>, keeps its table and its section in its .cpp and
// adds only what is its own (a second field, a description of another form,
// Clone from its own constructor).
//
// The base adds no class of the object model (no BRL_CLASS): a catalogue
// class still names EMException as its parent, as the family always showed.

#include <span>

#include "library/foundation/EMCatalogue.h"
#include "library/foundation/EMException.h"

// What a catalogue gives each of its errors.
struct EMCatalogueSection {
    const char* CodePrefix;  // "DT/"
    const char* EnglishMessage;
    const char* PolishMessage;
    int Icon;  // EMException::Icon…
    std::span<const EMCatalogueEntry> Entries;
};

class EMCatalogueError : public EMException {
public:
    int BrlIcon() const override;
    // The prefix and the number ("DT/337").
    AnsiString BrlCode() const override;
    AnsiString BrlMessage() const override;
    // The catalogue's text of the number with the detail put in.
    AnsiString BrlDescription() const override;

    int GetNumber() const { return FNumber; }
    const AnsiString& GetDetail() const { return FDetail; }

protected:
    // The most-derived constructor still ends with AfterConstruction().
    EMCatalogueError(const EMCatalogueSection& section, int number, const AnsiString& detail, const Exception* cause);

    void AssignNumberAndDetail(const EMCatalogueError& source);

private:
    const EMCatalogueSection* FSection;
    int FNumber;
    AnsiString FDetail;
};

// Assign for a catalogue class: the number and detail travel when the
// source's class or an ancestor bears Self's name.
template <class Self>
class EMCatalogueErrorOf : public EMCatalogueError {
public:
    void Assign(const EMException& source) override {
        if (const auto* same = AssignSource<Self>(source)) AssignNumberAndDetail(*same);
        EMException::Assign(source);
    }

protected:
    using EMCatalogueError::EMCatalogueError;
};
