#pragma once
// The log lines a test's subject wrote, kept for the test to look through.
// The subject logs through a callback (text, level, shown) in the system's
// 8-bit text; the lines are kept as UTF-8, so a test asks with the same
// UTF-8 literals it writes everywhere else.
//
// A fixture derives from it (or holds one) and hands Zapisuj() to the
// subject; Zalogowano asks whether a line holding a fragment was written.

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/Text.h"

namespace testsupport {

struct TLiniaLogu {
    std::string Tekst;  // UTF-8
    int Poziom = 0;
};

class TZapisLogu {
public:
    using TFunkcjaLogu = std::function<void(const AnsiString&, int, bool)>;

    // The callback to give the subject. PoKazdejLinii, when set, is told of
    // every line as it is written (where a test stops the subject midway).
    TFunkcjaLogu Zapisuj(std::function<void(const AnsiString&)> PoKazdejLinii = {}) {
        return [this, PoKazdejLinii](const AnsiString& Tekst, int Poziom, bool) {
            Log.push_back({AnsiToUtf8(Tekst), Poziom});
            if (PoKazdejLinii) PoKazdejLinii(Tekst);
        };
    }

    // A line holding the fragment (UTF-8) was written, at the level when
    // one is given.
    bool Zalogowano(const std::string& Fragment, int Poziom = -1) const {
        return std::any_of(Log.begin(), Log.end(), [&](const TLiniaLogu& l) {
            return l.Tekst.find(Fragment) != std::string::npos && (Poziom < 0 || l.Poziom == Poziom);
        });
    }

    // Every line as "level text", one a line, for a failure message.
    std::string CalyLog() const {
        std::string tekst;
        for (const TLiniaLogu& l : Log) tekst += std::to_string(l.Poziom) + " " + l.Tekst + "\n";
        return tekst;
    }

    std::vector<TLiniaLogu> Log;
};

}  // namespace testsupport
