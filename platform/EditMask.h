#pragma once
// The edit masks of the system's fields and parameters, in the form the
// system stores them: "mask;save-literals;blank", where the mask holds
//   0 digit, 9 optional digit, # optional digit or sign,
//   L letter, l optional letter, A letter or digit, a optional one,
//   C any character, c optional one,
//   > upper case from here, < lower case, <> neither, \ the next one as is,
//   ! (leading blanks are not kept: accepted and ignored),
// and every other character as a literal. save-literals "0" hands out the
// typed characters alone; anything else (or nothing) keeps the literals.
// The blank is the character that stands for an empty place ('_').

#include <string>
#include <vector>

class TEditMask {
public:
    TEditMask() = default;
    explicit TEditMask(const std::string& mask);

    bool Empty() const { return FPlaces.empty(); }
    // The toolkit's input mask with the same places and blank.
    std::string ToolkitMask() const;
    // Whether a shown text (one character a place, blanks where nothing
    // was typed) fills every required place with a character of its kind.
    bool Fits(const std::string& shown) const;
    // The text that leaves the editor: blanks taken out, and the literals
    // too when they are not saved.
    std::string Stored(const std::string& shown) const;
    char Blank() const { return FBlank; }
    bool SavesLiterals() const { return FSaveLiterals; }

private:
    enum TKind { Literal, Digit, DigitOrSign, Letter, Alnum, Any };
    struct TPlace {
        TKind Kind;
        bool Required;
        char Char = 0;           // the literal
        std::string CaseBefore;  // ">", "<" or "!" (the toolkit's "neither") set before it
    };
    static bool Matches(TKind kind, char c);

    std::vector<TPlace> FPlaces;
    bool FSaveLiterals = true;
    char FBlank = '_';
};
