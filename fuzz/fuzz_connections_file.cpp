// The user's connections file. Any file is read without a crash; and a
// connection made of any values gives a connect string that splits back,
// under the ODBC rules (pairs split at ";", a value in braces with "}}" for
// "}"), into exactly the file's values, so that no value can add or change a
// setting of the connection. A password in a file others may read is refused.
#include <sys/stat.h>

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "outside/connection/EKLVExceptionBase.h"
#include "outside/connection/TKLVPolaczenia.h"
#include "platform/Exception.h"

namespace {

// The connect string's pairs by upper-case key; false when it does not split.
bool SplitConnectString(const std::string& text, std::map<std::string, std::string>& pairs) {
    size_t i = 0;
    while (i < text.size()) {
        const size_t eq = text.find('=', i);
        if (eq == std::string::npos) return false;
        std::string key = text.substr(i, eq - i);
        for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        std::string value;
        i = eq + 1;
        if (i < text.size() && text[i] == '{') {
            for (++i;; ++i) {
                if (i >= text.size()) return false;
                if (text[i] != '}') {
                    value += text[i];
                    continue;
                }
                if (i + 1 < text.size() && text[i + 1] == '}') {
                    value += '}';
                    ++i;
                    continue;
                }
                ++i;
                break;
            }
            if (i < text.size() && text[i] != ';') return false;
        } else {
            const size_t end = text.find(';', i);
            value = text.substr(i, end == std::string::npos ? std::string::npos : end - i);
            if (value.find_first_of("{}") != std::string::npos) return false;
            i = end == std::string::npos ? text.size() : end;
        }
        if (pairs.count(key)) return false;
        pairs[key] = value;
        if (i < text.size()) ++i;
    }
    return true;
}

// The fuzz input as four values, split at newlines.
std::vector<std::string> Values(const std::string& input) {
    std::vector<std::string> values(4);
    size_t start = 0;
    for (size_t n = 0; n < values.size() && start <= input.size(); ++n) {
        const size_t end = input.find('\n', start);
        values[n] = input.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return values;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::string path = fuzz::ScratchFolder() + "/polaczenia.ini";

    // The input as a file of its own.
    fuzz::WriteScratchFile("polaczenia.ini", data, size);
    ::chmod(path.c_str(), 0600);
    try {
        const TKLVPolaczenia file = TKLVPolaczenia::WczytajPlik(path);
        (void)file.Znajdz(file.GetDomyslne()).ConnectString();
    } catch (const EKLVExceptionBase&) {
    }

    // The input as the values of one server connection.
    const std::vector<std::string> v = Values(input);
    const std::string text = "[Polaczenia]\nDomyslne=F\n[F]\nSilnik=postgresql\nSerwer=" + v[0] + "\nBaza=" + v[1] +
                             "\nLogin=" + v[2] + "\nHaslo=" + v[3] + "\n";
    fuzz::WriteScratchFile("polaczenia.ini", reinterpret_cast<const uint8_t*>(text.data()), text.size());
    ::chmod(path.c_str(), 0600);
    TKLVPolaczenie connection;
    try {
        connection = TKLVPolaczenia::WczytajPlik(path).Znajdz("F");
    } catch (const EKLVExceptionBase&) {
        return 0;
    }
    std::map<std::string, std::string> pairs;
    fuzz::Require(SplitConnectString(connection.ConnectString(), pairs), "the connect string splits");
    fuzz::Require(pairs["SERVER"] == connection.Serwer, "SERVER is the file's");
    fuzz::Require(pairs["DATABASE"] == connection.Baza, "DATABASE is the file's");
    fuzz::Require(pairs["UID"] == connection.Login, "UID is the file's");
    fuzz::Require(pairs["PWD"] == connection.Haslo, "PWD is the file's");
    fuzz::Require(pairs["PORT"] == "5432", "PORT is the default");
    fuzz::Require(connection.Serwer.find('\0') == std::string::npos && connection.Haslo.find('\0') == std::string::npos,
                  "no value carries a NUL byte to the driver");

    if (connection.Haslo.empty()) return 0;
    ::chmod(path.c_str(), 0644);
    bool refused = false;
    try {
        (void)TKLVPolaczenia::WczytajPlik(path).Znajdz("F");
    } catch (const EKLVExceptionBase&) {
        refused = true;
    }
    fuzz::Require(refused, "a password in a file others may read is refused");
    return 0;
}
