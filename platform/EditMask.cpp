/*
 * Splits a stored mask into a list of places and answers questions about a text shown under it.
 * The constructor fills FPlaces, the blank and the save-literals flag, and afterwards they are
 * only read. ToolkitMask rebuilds the mask in the toolkit's letters, Fits checks a shown text, and
 * Stored extracts the value to keep. Fits and Stored match place i with byte i of the shown text,
 * so that text must keep its blanks and literals in position.
 */
#include "platform/EditMask.h"

#include <cctype>

TEditMask::TEditMask(const std::string& mask) {
    // The fields after the mask: save-literals, then the blank. A ';' after
    // a backslash belongs to the mask.
    std::string body;
    size_t i = 0;
    // The backslash stays in body with its character, because the second loop needs the pair to
    // tell an escaped literal from a place letter.
    for (; i < mask.size(); ++i) {
        if (mask[i] == '\\' && i + 1 < mask.size()) {
            body += mask.substr(i, 2);
            ++i;
        } else if (mask[i] == ';') {
            break;
        } else {
            body += mask[i];
        }
    }
    if (i < mask.size()) {
        const std::string rest = mask.substr(i + 1);
        const size_t second = rest.find(';');
        const std::string save = rest.substr(0, second);
        // Only an exact "0" drops the literals: "00/00;0;*" gives false and the blank '*', while
        // an empty field leaves true.
        FSaveLiterals = save != "0";
        if (second != std::string::npos && second + 1 < rest.size()) FBlank = rest[second + 1];
    }
    // A case marker takes up no place; it waits here for the next place and is lost if none
    // follows.
    std::string pendingCase;
    for (size_t k = 0; k < body.size(); ++k) {
        const char c = body[k];
        TPlace place{Literal, false, 0, {}};
        switch (c) {
            case '!': continue;
            case '>':
                if (k + 1 < body.size() && body[k + 1] == '<') {
                    pendingCase = "!";
                    ++k;
                } else {
                    pendingCase = ">";
                }
                continue;
            case '<':
                if (k + 1 < body.size() && body[k + 1] == '>') {
                    pendingCase = "!";
                    ++k;
                } else {
                    pendingCase = "<";
                }
                continue;
            case '0': place = {Digit, true, 0, {}}; break;
            case '9': place = {Digit, false, 0, {}}; break;
            case '#': place = {DigitOrSign, false, 0, {}}; break;
            case 'L': place = {Letter, true, 0, {}}; break;
            case 'l': place = {Letter, false, 0, {}}; break;
            case 'A': place = {Alnum, true, 0, {}}; break;
            case 'a': place = {Alnum, false, 0, {}}; break;
            case 'C': place = {Any, true, 0, {}}; break;
            case 'c': place = {Any, false, 0, {}}; break;
            case '\\':
                // A backslash that ends the mask has nothing to escape and stands for itself.
                if (k + 1 < body.size()) ++k;
                place.Char = body[k];
                break;
            default: place.Char = c; break;
        }
        place.CaseBefore = pendingCase;
        pendingCase.clear();
        FPlaces.push_back(place);
    }
}

std::string TEditMask::ToolkitMask() const {
    if (FPlaces.empty()) return {};
    std::string out;
    for (const TPlace& p : FPlaces) {
        out += p.CaseBefore;
        switch (p.Kind) {
            // The two mask languages use these digits the other way round: a required digit is '0'
            // in the stored mask and '9' for the toolkit.
            case Digit: out += p.Required ? '9' : '0'; break;
            case DigitOrSign: out += '#'; break;
            case Letter: out += p.Required ? 'A' : 'a'; break;
            case Alnum: out += p.Required ? 'N' : 'n'; break;
            case Any: out += p.Required ? 'X' : 'x'; break;
            case Literal:
                // Every character the toolkit reads as a place or a marker
                // is escaped, whatever this mask language makes of it.
                if (std::string("AaNnXx90DdHhBb#><!;[]{}\\").find(p.Char) != std::string::npos) out += '\\';
                out += p.Char;
                break;
        }
    }
    out += ';';
    // A ';' already separates the mask from its blank, so a space replaces it.
    out += FBlank == ';' ? ' ' : FBlank;
    return out;
}

bool TEditMask::Matches(TKind kind, char c) {
    const auto u = static_cast<unsigned char>(c);
    switch (kind) {
        case Digit: return std::isdigit(u);
        case DigitOrSign: return std::isdigit(u) || c == '+' || c == '-';
        // Bytes above 127 are the letters of the system's code page.
        case Letter: return std::isalpha(u) || u >= 128;
        case Alnum: return std::isalnum(u) || u >= 128;
        case Any: return true;
        case Literal: return false;
    }
    return false;
}

bool TEditMask::Fits(const std::string& shown) const {
    for (size_t i = 0; i < FPlaces.size(); ++i) {
        const TPlace& p = FPlaces[i];
        // A text shorter than the mask counts as blank from its end on, so a missing required
        // place fails.
        const char c = i < shown.size() ? shown[i] : FBlank;
        if (p.Kind == Literal) continue;
        const bool blank = c == FBlank || c == ' ';
        if (blank) {
            if (p.Required) return false;
            continue;
        }
        if (!Matches(p.Kind, c)) return false;
    }
    return true;
}

std::string TEditMask::Stored(const std::string& shown) const {
    if (FPlaces.empty()) return shown;
    std::string out;
    for (size_t i = 0; i < FPlaces.size() && i < shown.size(); ++i) {
        const TPlace& p = FPlaces[i];
        // With mask "99/99" and shown text "12/3_" the result is "12/3", or "123" when literals
        // are not saved.
        if (p.Kind == Literal) {
            if (FSaveLiterals) out += p.Char;
        } else if (shown[i] != FBlank) {
            out += shown[i];
        }
    }
    return out;
}
