/*
 * Keeps a tree whose nodes own their children and point back to their parent with a plain pointer,
 * and flattens its open part into a list of bare pointers. Opening, closing or adding a node does
 * not touch that list, so OdbudujIndeks has to run again before KolejnyAsortyment reflects the
 * change.
 */
#include "outside/business/TKLVAsTreeNode.h"

#include "platform/TList.h"

// Trees may be deep: every walk keeps its own stack instead of recursing.

void TKLVAsTreeNode::ZwinRozwinRazemZDziecmi(bool ARozwin) {
    std::vector<TKLVAsTreeNode*> stos{this};
    while (!stos.empty()) {
        TKLVAsTreeNode* node = stos.back();
        stos.pop_back();
        node->Rozwiniety = ARozwin;
        for (const auto& child : node->FDzieci) stos.push_back(child.get());
    }
}

TKLVAsTreeNode* TKLVAsTreeNode::GetKolejnyAsortyment(int AIndeks) const {
    if (AIndeks < 0 || AIndeks >= GetIloscDzieci()) return nullptr;
    return FDzieci[AIndeks].get();
}

TKLVAsTreeNode* TKLVAsTreeNode::DodajDziecko(std::unique_ptr<TKLVAsTreeNode> ADziecko) {
    ADziecko->FRodzic = this;
    FDzieci.push_back(std::move(ADziecko));
    return FDzieci.back().get();
}

void TKLVAsIdxNode::OdbudujIndeks(TList* AIndeks, TKLVAsTreeNode* ARoot, const TKLVAsTreeNode* APomin) {
    if (!AIndeks) return;
    AIndeks->Clear();
    std::vector<TKLVAsTreeNode*> stos;
    if (ARoot) stos.push_back(ARoot);
    while (!stos.empty()) {
        TKLVAsTreeNode* node = stos.back();
        stos.pop_back();
        if (node == APomin) continue;
        AIndeks->Add(node);
        if (!node->Rozwiniety) continue;
        // Pushed last to first because the stack hands back the newest: children A, B, C go in as
        // C, B, A and are listed A, B, C, each followed by its own open subtree.
        for (int i = node->GetIloscDzieci() - 1; i >= 0; --i) stos.push_back(node->GetKolejnyAsortyment(i));
    }
}

TKLVAsTreeNode* TKLVAsIdxNode::KolejnyAsortyment(TList* AIndeks, int APozycja) {
    if (!AIndeks || APozycja < 0 || APozycja >= AIndeks->Count()) return nullptr;
    return static_cast<TKLVAsTreeNode*>(AIndeks->Items(APozycja));
}
