#pragma once
// The XML element tree of the utility package: a node has a name, a text
// value and an ordered list of child nodes that it owns. It is a value type:
// copying a node copies its whole subtree.
//
// Names are few and repeat in every record of a list, so a node keeps its
// name in a process-wide pool of names and points to it (a name beyond the
// pool's bound is the node's own copy); a node without children has no child
// list at all. A list of a hundred thousand goods is millions of nodes: that
// keeps each one small.
//
// Nothing here recurses over a tree: parsing, copying and freeing walk it
// with a stack of their own, and a parse refuses elements nested deeper than
// NajwiekszaGlebokosc, so that a file from outside can neither exhaust the
// call stack nor make every later reader of the tree deal with such depth.
//
// Names and values are 8-bit system texts (Windows-1250). The tree knows no
// attributes and no mixed content: the exchange files are made of elements
// that hold either a text or child elements. Writing the tree as text is the
// caller's business (the exchange writers escape and indent it their way);
// the tree only parses.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/Text.h"

class TQXmlNode {
public:
    // The deepest nesting a parse accepts; the exchange files need a handful.
    static constexpr int NajwiekszaGlebokosc = 256;

    TQXmlNode() = default;
    explicit TQXmlNode(const AnsiString& AName, const AnsiString& AValue = AnsiString());
    TQXmlNode(const TQXmlNode& AOther);
    TQXmlNode& operator=(const TQXmlNode& AOther);
    TQXmlNode(TQXmlNode&& AOther) noexcept;
    TQXmlNode& operator=(TQXmlNode&& AOther) noexcept;
    ~TQXmlNode();

    const AnsiString& getName() const { return *FName; }
    void setName(const AnsiString& AName);
    const AnsiString& getValue() const { return FValue; }
    void setValue(const AnsiString& AValue) { FValue = AValue; }
    void setValue(AnsiString&& AValue) { FValue = std::move(AValue); }

    // --- Children ----------------------------------------------------------
    int getCount() const { return FChildren ? static_cast<int>(FChildren->size()) : 0; }
    // Appends a deep copy of ANode as the last child; ANode stays as it is.
    void addNode(const TQXmlNode& ANode);
    // Appends ANode itself as the last child; the parent owns it from now
    // on. Null is ignored.
    void addNodePtr(TQXmlNode* ANode);
    // The child at a 0-based index, owned by this node; EListError outside
    // 0..getCount()-1.
    TQXmlNode& getNode(int AIndex);
    const TQXmlNode& getNode(int AIndex) const;
    // A copy of the child at the index into AOut; false (AOut untouched)
    // outside 0..getCount()-1.
    bool getNode(int AIndex, TQXmlNode& AOut) const;
    // A copy of the first child whose name equals AName exactly; false
    // (AOut untouched) when there is none.
    bool getNode(const AnsiString& AName, TQXmlNode& AOut) const;
    // The first child whose name equals AName exactly, or null.
    TQXmlNode* getNodePtr(const AnsiString& AName);
    const TQXmlNode* getNodePtr(const AnsiString& AName) const;
    // The value of the first child of that name; empty when there is none.
    AnsiString getNodeValue(const AnsiString& AName) const;
    // Removes and destroys the child at the index; nothing outside the range.
    void deleteNode(int AIndex);
    // No children, empty name and value.
    void Clear();

    // --- Parsing -----------------------------------------------------------
    // Parses the first element of AText into this node (which is cleared
    // first) and removes everything up to the end of that element from
    // AText, so that a second call reads the next element. Declarations,
    // comments and processing instructions before the element are skipped;
    // entity and character references are decoded. An element's value is
    // the text of its direct text parts joined (all of its text when it has
    // no child elements); attributes are dropped. Raises EConvertError on malformed text, on
    // elements nested deeper than NajwiekszaGlebokosc or when AText holds no
    // element; AText is then left unchanged.
    void QXmlParse(AnsiString& AText);
    // The same for a caller that gives the text up, so that a large text is
    // not held twice while its tree is built: AText is emptied as soon as
    // the element's text is copied for the parser, and afterwards holds what
    // followed the element (nothing when the element did not parse).
    void QXmlParseOddajac(AnsiString& AText);

private:
    // The walk that builds a parsed tree (TQXmlNode.cpp).
    struct TBudowa;
    using TDzieci = std::vector<std::unique_ptr<TQXmlNode>>;
    static const AnsiString* PustaNazwa();
    void ParsujUtf8(std::string& AUtf8);
    void ZwolnijNazwe();
    // The name of AWzor, its pooled one shared without a look in the pool.
    void NadajNazweJak(const TQXmlNode& AWzor);
    void UsunDzieci();
    TDzieci& Dzieci();

    const AnsiString* FName = PustaNazwa();
    bool FNameOwned = false;
    AnsiString FValue;
    std::unique_ptr<TDzieci> FChildren;
};
