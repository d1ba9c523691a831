#pragma once
// The assortment tree. A node is one assortment with its direct children
// in the order the list read them; the root (kind 0) stands for the whole
// tree and is no assortment. Kinds of the stored assortments: 1 a branch
// that groups other assortments, 2 an assortment that holds goods, 3 a
// service assortment, which the shop never sees.
//
// The node index is the flat view a tree control shows: the nodes that
// are visible when only open nodes show their children.

#include <memory>
#include <vector>

#include "platform/Text.h"

class TList;

class TKLVAsTreeNode {
public:
    TKLVAsTreeNode(int AId, const AnsiString& ANazwa, int ARodzaj) : Id(AId), Nazwa(ANazwa), Rodzaj(ARodzaj) {}
    TKLVAsTreeNode(const TKLVAsTreeNode&) = delete;
    TKLVAsTreeNode& operator=(const TKLVAsTreeNode&) = delete;

    int Id;
    AnsiString Nazwa;
    int Rodzaj;
    bool Rozwiniety = false;

    // Opens (or closes) the node and every node below it.
    void ZwinRozwinRazemZDziecmi(bool ARozwin);
    // The direct child at a 0-based index; null past the last one.
    TKLVAsTreeNode* GetKolejnyAsortyment(int AIndeks) const;
    int GetIloscDzieci() const { return static_cast<int>(FDzieci.size()); }
    TKLVAsTreeNode* GetRodzic() const { return FRodzic; }
    // Takes the node as the last child.
    TKLVAsTreeNode* DodajDziecko(std::unique_ptr<TKLVAsTreeNode> ADziecko);

private:
    TKLVAsTreeNode* FRodzic = nullptr;
    std::vector<std::unique_ptr<TKLVAsTreeNode>> FDzieci;
};

class TKLVAsIdxNode {
public:
    // Empties AIndeks and fills it with the visible nodes from ARoot down,
    // depth first: a node, then (when it is open) its children. APomin, when
    // given, is left out with everything below it. The list points into the
    // tree and owns nothing.
    static void OdbudujIndeks(TList* AIndeks, TKLVAsTreeNode* ARoot, const TKLVAsTreeNode* APomin);
    // The node at a 0-based position of the index; null outside it.
    static TKLVAsTreeNode* KolejnyAsortyment(TList* AIndeks, int APozycja);
};
