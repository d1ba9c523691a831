// The exchange configuration stored in the retail database. A section holds
// whatever rows someone put there: loading it never fails for a row, what a
// save stores is what the next load reads, and load then save reaches a
// fixed point at once (a second save changes nothing).
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "exchange/app/OchronaHasla.h"
#include "exchange/app/SkIntKLVKonfig.h"
#include "fuzz/FuzzRetailDatabase.h"
#include "fuzz/FuzzSupport.h"
#include "library/foundation/TMCfgParam.h"
#include "library/foundation/TMConfig.h"
#include "outside/retaildb/TKLVDaneDemo.h"     // the fuzz build finds the database's
#include "outside/retaildb/TKLVSchematBazy.h"  // sources through the targets' includes
#include "platform/SysUtils.h"

namespace {

using TRows = std::vector<std::pair<std::string, std::string>>;

constexpr const char* Section = "SklepInternetowy";

TRows Stored(fuzz::TRetailDatabase& db) {
    TMConfig set(nullptr);
    db.Baza->WczytajKonfiguracje(&set, Section);
    TRows rows;
    for (int i = 0; i < set.GetParams()->Count(); ++i)
        rows.emplace_back(set.GetParams()->GetParams(i)->GetName(), set.GetParams()->GetParams(i)->GetValue());
    return rows;
}

// An SQL text literal of the retail dialect.
std::string Literal(const std::string& text) {
    std::string out = "'";
    for (char c : text) {
        if (c == '\'') out += '\'';
        out += c;
    }
    return out + "'";
}

// The input as rows "name=value", one a line, values cut to the column.
TRows Rows(const std::string& input) {
    TRows rows;
    size_t start = 0;
    while (start < input.size() && rows.size() < 40) {
        size_t end = input.find('\n', start);
        if (end == std::string::npos) end = input.size();
        const std::string line = input.substr(start, end - start);
        start = end + 1;
        const size_t eq = line.find('=');
        if (eq == std::string::npos || eq > 100) continue;
        rows.emplace_back(line.substr(0, eq), line.substr(eq + 1, 255));
    }
    return rows;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::TRetailDatabase db;
    static const bool keyed = [] {
        PlikKluczaHasel() = fuzz::ScratchFolder() + "/feldgate-hasla.klucz";
        return true;
    }();
    (void)keyed;
    const std::string input(reinterpret_cast<const char*>(data), size);
    // Text crosses the link as the system's 8-bit text; a NUL cannot.
    if (input.find('\0') != std::string::npos) return 0;

    // The input's rows replace the section in one statement.
    db.Baza->ExecSQL(AnsiString("delete from KonfigParametr where Sekcja = ") + Literal(Section));
    std::string insert;
    int order = 0;
    for (const auto& [name, value] : Rows(input))
        insert += std::string(insert.empty() ? "" : ", ") + "(" + Literal(Section) + ", " + std::to_string(order++) +
                  ", " + Literal(name) + ", " + Literal(value) + ")";
    if (!insert.empty())
        db.Baza->ExecSQL("insert into KonfigParametr (Sekcja, Kolejnosc, Nazwa, Wartosc) values " + insert);

    SkIntKLVKonfig first;
    first.Wczytaj(db.Wykazy.get());
    fuzz::Require(first.Zapisz(db.Wykazy.get()), "a loaded configuration saves");
    const TRows saved = Stored(db);

    SkIntKLVKonfig second;
    second.Wczytaj(db.Wykazy.get());
    fuzz::Require(second.Zapisz(db.Wykazy.get()), "a configuration saved and loaded saves again");
    const TRows again = Stored(db);
    fuzz::Require(again.size() == saved.size(), "a second save stores as many values");
    for (size_t i = 0; i < saved.size(); ++i) {
        fuzz::Require(again[i].first == saved[i].first, "a second save stores the same names");
        // The protected password differs by its fresh nonce, not by what it reads as.
        if (saved[i].first.rfind("HasloFTP", 0) == 0) continue;
        fuzz::Require(again[i].second == saved[i].second, "a second save stores the same values");
    }
    fuzz::Require(second.HasloFTP == first.HasloFTP, "the password reads back");
    return 0;
}
