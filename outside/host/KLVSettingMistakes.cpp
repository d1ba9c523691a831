/*
 * Compares the settings a user gave with the parameters a driver declares and words a text for
 * each mismatch. Every given name is first looked up among the declared ones; if found, its value
 * is judged by the parameter's kind: list text, list index or number. Nothing is changed or
 * thrown, and an empty result means no mistake was found.
 */
#include "outside/host/KLVSettingMistakes.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "platform/SysUtils.h"

namespace {

AnsiString Joined(const std::vector<AnsiString>& texts) {
    AnsiString joined;
    for (const AnsiString& text : texts) joined += (joined.empty() ? "" : ", ") + text;
    return joined;
}

bool IsSerialPortName(const AnsiString& text) {
    // At least one digit must follow, so "COM" alone fails, while "com12" passes because case is
    // ignored.
    if (text.size() < 4 || AnsiUpperCase(text.substr(0, 3)) != "COM") return false;
    return std::all_of(text.begin() + 3, text.end(),
                       [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
}

// One port name in the list is enough to treat the whole list as a choice of ports.
bool OffersSerialPorts(const TKLVDeclaredSetting& setting) {
    return std::any_of(setting.ListTexts.begin(), setting.ListTexts.end(), IsSerialPortName);
}

// Empty when the value fits the setting's kind.
AnsiString ValueMistake(const TKLVDeclaredSetting& setting, const AnsiString& value) {
    const TKLVParameterAnswer& p = setting.Parameter;
    // Comes before the check by kind, so a default that is missing from its own list or outside
    // its own limits still passes.
    if (value == p.Default) return AnsiString();
    const AnsiString given = p.Name + "=" + value;
    switch (p.Kind) {
        case KLV_PARAM_LIST_TEXT: {
            if (std::find(setting.ListTexts.begin(), setting.ListTexts.end(), value) != setting.ListTexts.end())
                return AnsiString();
            // With COM1 and COM2 listed, "COM7" and "/dev/ttyS0" pass; for a list without ports a
            // path is refused like any other text.
            if (OffersSerialPorts(setting) && (IsSerialPortName(value) || value.starts_with("/"))) return AnsiString();
            return given + " is not in the setting's list (" + Joined(setting.ListTexts) + ")";
        }
        case KLV_PARAM_LIST_INDEX: {
            int index = -1;
            // Indexes count from 0: with three texts 0 to 2 fit, and 3 is refused with the
            // numbered list in the message.
            if (TryStrToInt(Trim(value), index) && index >= 0 && std::size_t(index) < setting.ListTexts.size())
                return AnsiString();
            std::vector<AnsiString> indexed;
            for (std::size_t i = 0; i < setting.ListTexts.size(); ++i)
                indexed.push_back(std::to_string(i) + " " + setting.ListTexts[i]);
            return given + " is not an index of the setting's list (" + Joined(indexed) + ")";
        }
        case KLV_PARAM_NUMBER: {
            int number = 0;
            if (!TryStrToInt(Trim(value), number)) return given + " is not a whole number";
            // A limit the driver did not write bounds nothing.
            int limit = 0;
            // Both limits are inclusive: with 1 and 8 declared, 8 passes and 9 "is above 8".
            if (TryStrToInt(p.Minimum, limit) && number < limit) return given + " is below " + p.Minimum;
            if (TryStrToInt(p.Maximum, limit) && number > limit) return given + " is above " + p.Maximum;
            return AnsiString();
        }
        // Other kinds carry no rule here, so any value passes.
        default: return AnsiString();
    }
}

}  // namespace

std::vector<AnsiString> KLVSettingMistakes(const std::vector<TKLVDeclaredSetting>& declared,
                                           const std::map<AnsiString, AnsiString>& settings) {
    std::vector<AnsiString> names;
    for (const TKLVDeclaredSetting& setting : declared) names.push_back(setting.Parameter.Name);
    std::vector<AnsiString> mistakes;
    for (const auto& [name, value] : settings) {
        const auto found = std::find_if(declared.begin(), declared.end(), [&name = name](const TKLVDeclaredSetting& s) {
            return s.Parameter.Name == name;
        });
        if (found == declared.end()) {
            mistakes.push_back(name + " is not a setting of this driver (" +
                               (names.empty() ? AnsiString("it has none") : "its settings: " + Joined(names)) + ")");
            // Without a declaration there is no kind to judge the value by.
            continue;
        }
        const AnsiString mistake = ValueMistake(*found, value);
        if (!mistake.empty()) mistakes.push_back(mistake);
    }
    return mistakes;
}
