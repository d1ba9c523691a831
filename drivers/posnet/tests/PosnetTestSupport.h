#pragma once
// What the Posnet unit tests share: a language provider with a table of
// translations, and the message of an exception of an expected class.

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "library/foundation/TMLgExtTools.h"
#include "platform/Exception.h"
#include "platform/Text.h"

namespace posnet_test {

// Translations as the host keeps them: (section, key) to encoded text.
inline std::map<std::pair<std::string, std::string>, std::string>& Translations() {
    static std::map<std::pair<std::string, std::string>, std::string> table;
    return table;
}

inline int Provider(char* buffer, int size, const char* section, const char* key) {
    const auto found = Translations().find({section, key});
    if (found == Translations().end()) return -1;
    const std::string& text = found->second;
    std::strncpy(buffer, text.c_str(), static_cast<std::size_t>(size));
    return static_cast<int>(text.size());
}

// Language tools on Provider; the table is emptied for each fixture.
class TWithLanguage : public ::testing::Test {
protected:
    void SetUp() override { Translations().clear(); }
    void TearDown() override { Translations().clear(); }
    void Translate(const char* section, const char* key, const std::string& text) {
        Translations()[{section, key}] = text;
    }
    std::unique_ptr<TMLgExtTools> Tools = std::make_unique<TMLgExtTools>(nullptr, Provider);
};

// The message of the exception `work` raises, which must be an E; empty
// and a failure otherwise.
template <class E, class Work>
AnsiString MessageOf(Work&& work) {
    try {
        work();
    } catch (const E& e) {
        return e.GetAnsiMessage();
    } catch (const std::exception& e) {
        ADD_FAILURE() << "another exception: " << e.what();
        return {};
    }
    ADD_FAILURE() << "nothing raised";
    return {};
}

}  // namespace posnet_test
