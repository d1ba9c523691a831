#include "outside/business/TDmKLVListaAsortymentow.h"

#include <unordered_map>
#include <vector>

#include "platform/SysUtils.h"

namespace {
constexpr int RodzajUslug = 3;
}

TDmKLVListaAsortymentow::TDmKLVListaAsortymentow(TComponent* AOwner, TDmKLVWDWykazy* AWykazy, bool AZWyborem)
    : TDmKLVListaElementow(AOwner, AWykazy, AZWyborem), FDrzewo(std::make_unique<TKLVAsTreeNode>(-1, "", 0)) {}

TDmKLVListaAsortymentow::~TDmKLVListaAsortymentow() = default;

AnsiString TDmKLVListaAsortymentow::Zapytanie() const {
    AnsiString sql = "select AsId, Nazwa, NadAsId, Rodzaj from Asortyment where 1 = 1";
    if (!FiltrOpcjaA) sql += " and Rodzaj <> " + IntToStr(RodzajUslug);
    if (FiltrOpcjaB) sql += " and AsId in (select AsId from Towar)";
    return sql;
}

void TDmKLVListaAsortymentow::WczytajZBazy() {
    TDmKLVListaElementow::WczytajZBazy();
    FDrzewo = std::make_unique<TKLVAsTreeNode>(-1, "", 0);
    // The nodes first, then each under its parent in the list's order. A
    // node whose parent is not in the list, or that sits in a loop of
    // parents, hangs from the root, so every read node is in the tree.
    struct TWezel {
        std::unique_ptr<TKLVAsTreeNode> Wezel;
        TKLVAsTreeNode* Adres;
        int Rodzic;
    };
    std::vector<TWezel> wezly;
    std::unordered_map<int, size_t> poId;
    for (int i = 0; i < GetIlosc(); ++i) {
        SetPozycja(i);
        if (poId.count(GetId())) continue;
        auto node = std::make_unique<TKLVAsTreeNode>(GetId(), GetOpis(), StrToIntDef(Pole("Rodzaj"), 2));
        TKLVAsTreeNode* adres = node.get();
        poId[GetId()] = wezly.size();
        wezly.push_back({std::move(node), adres, StrToIntDef(Pole("NadAsId"), -1)});
    }
    // One walk up from every node not seen yet, each node visited once: a
    // walk that ends at a missing parent puts its top node under the root;
    // one that meets its own path has found a loop, whose members all go
    // under the root; one that meets an earlier walk stops there.
    std::vector<bool> podRootem(wezly.size());
    std::vector<size_t> przejscie(wezly.size(), 0);  // number of the walk that saw the node
    std::vector<size_t> sciezka;
    for (size_t start = 0; start < wezly.size(); ++start) {
        if (przejscie[start]) continue;
        sciezka.clear();
        size_t j = start;
        for (;;) {
            przejscie[j] = start + 1;
            sciezka.push_back(j);
            const auto rodzic = poId.find(wezly[j].Rodzic);
            if (rodzic == poId.end()) {
                podRootem[j] = true;
                break;
            }
            const size_t r = rodzic->second;
            if (przejscie[r] == start + 1) {
                for (size_t k = sciezka.size(); k-- > 0;) {
                    podRootem[sciezka[k]] = true;
                    if (sciezka[k] == r) break;
                }
                break;
            }
            if (przejscie[r]) break;
            j = r;
        }
    }
    // Children go to their parents before the parents go anywhere: the
    // addresses stay valid as the owning pointers move.
    for (size_t i = 0; i < wezly.size(); ++i) {
        if (podRootem[i]) continue;
        wezly[poId[wezly[i].Rodzic]].Adres->DodajDziecko(std::move(wezly[i].Wezel));
    }
    for (size_t i = 0; i < wezly.size(); ++i)
        if (podRootem[i]) FDrzewo->DodajDziecko(std::move(wezly[i].Wezel));
    if (GetIlosc() > 0) SetPozycja(0);
}
