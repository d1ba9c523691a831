#pragma once
// The categories one goods list reads, each read once: a list of many goods
// names few categories, in whatever order the goods come, and a category's
// record and parameter list do not change while the list is written. A
// category whose reading raises is not kept, so the next goods item of it
// reads it (and raises) again.

#include <map>
#include <memory>

class TDmKLVKategoria;
class TDmKLVWDWykazy;

class TKategorieWPamieci {
public:
    explicit TKategorieWPamieci(TDmKLVWDWykazy* AWykazy);
    ~TKategorieWPamieci();
    TKategorieWPamieci(const TKategorieWPamieci&) = delete;
    TKategorieWPamieci& operator=(const TKategorieWPamieci&) = delete;

    // The category of AKatId with its parameters, read on its first use.
    TDmKLVKategoria& Kategoria(int AKatId);
    int IleOdczytow() const { return FOdczyty; }

private:
    TDmKLVWDWykazy* FWykazy;
    std::map<int, std::unique_ptr<TDmKLVKategoria>> FKategorie;
    int FOdczyty = 0;
};
