// The dialect adaptation of statement texts: statements carry shop texts in
// their literals, so the rewrite must never take a literal apart. Checked
// here: a text of literals and comments only comes back unchanged, and a
// text that the check lets pass without the rewrite is one the rewrite
// leaves as it is, and the check's quick first reading answers as the
// tokenizer's does.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "outside/connection/TKLVDialektSQL.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const AnsiString text(reinterpret_cast<const char*>(data), size);
    for (const TKLVSilnik engine : {TKLVSilnik::Sqlite, TKLVSilnik::Postgresql}) {
        const AnsiString adapted = DostosujSQL(text, engine);
        const bool needed = WymagaDostosowania(text, engine);
        if (!needed && adapted != text) std::abort();
        if (needed != WymagaDostosowaniaWedlugTokenow(text, engine)) std::abort();
    }
    // The input as the value of one literal of an insert.
    AnsiString literal = "'";
    for (char c : text) {
        if (c == '\'') literal += '\'';
        literal += c;
    }
    literal += "'";
    const AnsiString statement = "insert into t values (" + literal + ")";
    if (DostosujSQL(statement, TKLVSilnik::Sqlite) != statement) std::abort();
    if (DostosujSQL(statement, TKLVSilnik::Postgresql) != statement) std::abort();
    return 0;
}
