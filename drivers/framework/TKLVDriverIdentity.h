#pragma once
// Who a driver is and which settings it has, as tables its entry fills in:
// the answers of KLVDLLWlasciwosci, KLVDLLWlasciwosciUrzadzenia,
// KLVDLLParametr and KLVDLLTekstListyParametru. Texts with a key are
// translated in the driver's language section, the others are fixed.

#include <span>

#include "drivers/framework/KLVDriverText.h"

class TMLgExtTools;

struct TKLVProperty {
    int Code;
    TKLVText Text;
};

struct TKLVParameter {
    const char* Name;
    TKLVText Description;
    const char* Default;
    const char* Minimum;  // kind 4 only; null: never written
    const char* Maximum;  // kind 4 only; null: never written
    int Kind;
};

struct TKLVListText {
    const char* Setting;
    int Index;
    TKLVText Text;
};

struct TKLVDriverIdentity {
    const char* Section = nullptr;  // language section; null: nothing is translated
    std::span<const TKLVProperty> Properties{};
    std::span<const TKLVProperty> DeviceProperties{};
    std::span<const TKLVParameter> Parameters{};  // group 501, by index
    std::span<const TKLVListText> ListTexts{};
    // Whether the setting name the host asks for is the listed one; null
    // compares exactly, case counts.
    bool (*SameSetting)(const char* asked, const char* listed) = nullptr;
};

// Property `code` of the table into `out`; "" for a code not listed.
void KLVAnswerProperty(std::span<const TKLVProperty> properties, const char* section, TMLgExtTools* lgTools, char* out,
                       int code);
// The KLVDLLParametr answer; 0 and nothing written for an unknown setting.
int KLVAnswerParameter(const TKLVDriverIdentity& identity, TMLgExtTools* lgTools, int group, int index, char* name,
                       char* description, char* defaultValue, char* minimum, char* maximum, int* flag);
// The KLVDLLTekstListyParametru answer; 0 and nothing written when the
// setting has no such item.
int KLVAnswerListText(const TKLVDriverIdentity& identity, TMLgExtTools* lgTools, const char* setting, int index,
                      char* out);
