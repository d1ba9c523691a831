// The name index of a parameter list: after every kind of change, a lookup
// finds what a walk through the list finds, and a new name is refused exactly
// when another parameter already holds it.

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "library/foundation/EMCtrlsError.h"
#include "library/foundation/TMCfgParams.h"
#include "library/foundation/TMConfig.h"

namespace {

// The first parameter in list order whose name is the same, found the slow way.
TMCfgParam* Walk(const TMCfgParams& Params, const AnsiString& Name) {
    for (int i = 0; i < Params.Count(); ++i)
        if (Params.GetParams(i)->HasName(Name)) return Params.GetParams(i);
    return nullptr;
}

int ErrorOf(const std::function<void()>& Call) {
    try {
        Call();
    } catch (const EMCtrlsError& e) {
        return e.GetNumber();
    }
    return 0;
}

// Names as the steps hold them and as callers spell them: letter case,
// blanks around, names that only begin the same, and the names of none.
const char* const Probes[] = {"Alfa",  "ALFA",     " alfa\t", "Beta", "bEtA",  "Gamma_1", "GAMMA_1", "Epsilon",
                              "delta", "  DELTA ", "Zeta",    "Alf",  "Alfa_", "Alfa1",   "",        "   "};

// Names beyond the length a lookup folds in place, about that length.
const std::string Long64 = std::string(63, 'L') + "g";
const std::string Long65 = std::string(64, 'L') + "g";
const std::string LongProbes[] = {
    Long64,       "l" + Long64.substr(1), Long65, std::string(64, 'l') + "G", " " + Long65 + " ", std::string(200, 'q'),
    Long65 + "x", Long64.substr(1)};

void ExpectLookupsAsTheWalk(TMCfgParams& Params, const std::string& Step) {
    std::vector<std::string> probes(std::begin(Probes), std::end(Probes));
    probes.insert(probes.end(), std::begin(LongProbes), std::end(LongProbes));
    for (const std::string& probe : probes) {
        TMCfgParam* walked = Walk(Params, probe);
        EXPECT_EQ(Params.Find(probe), walked) << Step << ", looking up \"" << probe << "\"";
        // A parameter that takes the name and goes away again leaves the
        // lookup as it was.
        TMCfgParam* fresh = Params.Add();
        EXPECT_EQ(ErrorOf([&] { fresh->SetName(probe); }), walked ? 523 : 0) << Step << ", naming \"" << probe << "\"";
        Params.Delete(fresh->Index());
        EXPECT_EQ(Params.Find(probe), walked) << Step << ", after \"" << probe << "\" went";
    }
}

TMCfgParam* Named(TMCfgParams& Params, const char* Name) {
    TMCfgParam* param = Params.Find(Name);
    EXPECT_NE(param, nullptr) << Name;
    return param;
}

struct TStep {
    const char* What;
    std::function<void(TMCfgParams&)> Change;
};

const TStep Steps[] = {
    {"named ones added",
     [](TMCfgParams& p) {
         for (const char* name : {"Alfa", "beta", "Gamma_1", " delta "}) p.Add()->SetName(name);
         p.Add();  // without a name
     }},
    {"renamed in another letter case", [](TMCfgParams& p) { Named(p, "BETA")->SetName("BETA"); }},
    {"renamed", [](TMCfgParams& p) { Named(p, "gamma_1")->SetName("Epsilon"); }},
    {"a rename onto a name another holds refused",
     [](TMCfgParams& p) { EXPECT_EQ(ErrorOf([&] { Named(p, "Epsilon")->SetName(" alfa "); }), 523); }},
    {"a name that fails validation refused",
     [](TMCfgParams& p) { EXPECT_EQ(ErrorOf([&] { Named(p, "Epsilon")->SetName("9Alfa"); }), 522); }},
    {"unnamed", [](TMCfgParams& p) { Named(p, "Delta")->SetName(""); }},
    {"named by a title", [](TMCfgParams& p) { dynamic_cast<TMCfgParam*>(p.Insert(0))->SetTitle("Zeta"); }},
    {"a title whose name another holds", [](TMCfgParams& p) { p.Add()->SetTitle("ALFA"); }},
    {"moved", [](TMCfgParams& p) { Named(p, "Alfa")->SetIndex(p.Count() - 1); }},
    {"deleted", [](TMCfgParams& p) { p.Delete(Named(p, "Alfa")->Index()); }},
    {"a deleted name given to another", [](TMCfgParams& p) { p.GetParams(p.Count() - 1)->SetName("alfa"); }},
    {"copied from a parameter whose name another holds",
     [](TMCfgParams& p) {
         TMCfgParams other(nullptr);
         other.Add()->SetName("EPSILON");
         p.SetParams(Named(p, "Zeta")->Index(), other.GetParams(0));
     }},
    {"copied from a parameter of a free name",
     [](TMCfgParams& p) {
         TMCfgParams other(nullptr);
         other.Add()->SetName("Delta");
         p.SetParams(0, other.GetParams(0));
     }},
    {"assigned a whole set",
     [](TMCfgParams& p) {
         TMCfgParams other(nullptr);
         for (const char* name : {"Zeta", "", "alfa", "Gamma_1"}) other.Add()->SetName(name);
         p.Assign(&other);
     }},
    {"long names added",
     [](TMCfgParams& p) {
         for (const std::string& name : {Long64, Long65, std::string(200, 'Q')}) p.Add()->SetName(name);
     }},
    {"a long name renamed to another long one",
     [](TMCfgParams& p) { Named(p, Long65.c_str())->SetName(Long65 + "X"); }},
    {"cleared", [](TMCfgParams& p) { p.Clear(); }},
    {"named ones added after the clear",
     [](TMCfgParams& p) {
         for (const char* name : {"Beta", "ALFA"}) p.Add()->SetName(name);
     }},
};

TEST(TMCfgParamsIndex, LookupsFindWhatAWalkFindsAfterEveryKindOfChange) {
    TMConfig config(nullptr);
    TMCfgParams& params = *config.GetParams();
    for (const TStep& step : Steps) {
        step.Change(params);
        ExpectLookupsAsTheWalk(params, step.What);
    }
    EXPECT_EQ(params.Count(), 2);
}

TEST(TMCfgParamsIndex, EveryCharacterIsLookedUpAsTheNamesCompareIt) {
    // One name for each character a name may hold, letters in one case only,
    // since a name is taken in every case.
    const std::string chars = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_";
    TMCfgParams params(nullptr);
    for (char c : chars) params.Add()->SetName(std::string("x") + c + "y");
    for (int b = 0; b < 256; ++b) {
        const AnsiString probe = std::string("x") + static_cast<char>(b) + "Y";
        EXPECT_EQ(params.Find(probe), Walk(params, probe)) << "character " << b;
    }
    EXPECT_EQ(params.Find("xay"), params.GetParams(0));
    EXPECT_EQ(params.Find("X_Y"), params.GetParams(static_cast<int>(chars.size()) - 1));
}

}  // namespace
