// Language files in each form as a reader meets them; what one form loaded is
// saved in that form and loaded back unchanged (the Polish form: decoding to
// the same texts).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "library/foundation/TMLgTools.h"
#include "platform/Exception.h"

namespace {

// One input is written to a scratch file and tried as each of the three formats in turn. For each,
// one TMLgTools loads it, its strings are copied out as records, and it saves to a second path. A
// second TMLgTools then loads that file, and the two record lists are compared.
struct TRecord {
    AnsiString ModuleId, StringId, Context, OriginalText, ServedText;
    bool ArgUsed = false, Dfm = false;
    TMLgToolsStringStatus Status = mlgssNew;
};

// Texts stay encoded as the database hands them over, so SameRecords can compare both the raw and
// the decoded form.
std::vector<TRecord> Records(TMLgTools& db) {
    std::vector<TRecord> records;
    for (int i = 0; i < db.GetStringCount(); ++i) {
        TRecord r;
        db.GetEncodedStringByIdx(i, r.ModuleId, r.StringId, r.ArgUsed, r.Dfm, r.Context, r.Status, r.OriginalText,
                                 r.ServedText);
        records.push_back(r);
    }
    return records;
}

// Records are matched by index, so a changed order counts as a difference. With decodedOnly, two
// spellings that decode to the same text pass; the other fields must still be equal.
bool SameRecords(const std::vector<TRecord>& a, const std::vector<TRecord>& b, bool decodedOnly) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].ModuleId != b[i].ModuleId || a[i].StringId != b[i].StringId || a[i].ArgUsed != b[i].ArgUsed ||
            a[i].Dfm != b[i].Dfm || a[i].Status != b[i].Status || a[i].Context != b[i].Context)
            return false;
        if (!decodedOnly && (a[i].OriginalText != b[i].OriginalText || a[i].ServedText != b[i].ServedText))
            return false;
        if (TMLgTools::DecodeString(a[i].OriginalText, 1) != TMLgTools::DecodeString(b[i].OriginalText, 1) ||
            TMLgTools::DecodeString(a[i].ServedText, 1) != TMLgTools::DecodeString(b[i].ServedText, 1))
            return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz::WriteScratchFile("input.lng", data, size);
    const std::string again = fuzz::MemoryFolder() + "/again.lng";
    for (TMLgToolsFileFormat format : {mlgffOpenText, mlgffOpenTextPL, mlgffScrambled}) {
        try {
            TMLgTools db(nullptr);
            db.SetFilePath(Utf8ToAnsi(path));
            db.FileFormat = format;
            int code = 0;
            // A false result here just moves on to the next format, while the same result from the
            // second load fails the target.
            if (!db.LoadStringsFromFile(true, true, &code)) continue;
            const std::vector<TRecord> loaded = Records(db);
            // Changing the path before saving keeps the input file as it was for the formats still
            // to come.
            db.SetFilePath(Utf8ToAnsi(again));
            db.SaveStringsToFile();
            // A fresh object, so nothing db still holds can hide a string missing from the saved
            // file.
            TMLgTools back(nullptr);
            back.SetFilePath(Utf8ToAnsi(again));
            back.FileFormat = format;
            fuzz::Require(back.LoadStringsFromFile(true, true, &code), "a saved file loads");
            fuzz::Require(SameRecords(loaded, Records(back), format == mlgffOpenTextPL),
                          "a saved file loads back what was saved");
        } catch (const Exception&) {
            // A refusal with a clear error is what bad input may get.
        }
    }
    return 0;
}
