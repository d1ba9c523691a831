#include "outside/utility/TQXmlNode.h"

#include <pugixml.hpp>

#include <mutex>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/Exception.h"
#include "platform/SysUtils.h"

namespace {

// A reference to character 0 ("&#0;", "&#x00;") would come out of the
// parser as a zero byte that ends the value there, silently dropping the
// rest of the text. The text keeps everything but that character, as it does
// for a raw zero byte. Comments and CDATA sections keep what they hold.
void UsunOdwolaniaDoZera(std::string& Tekst) {
    // A text without any character reference (nearly every exchange file)
    // has nothing to drop: it is not copied over byte by byte.
    if (Tekst.find("&#") == std::string::npos) return;
    size_t zapis = 0;
    const std::pair<const char*, const char*> nietykalne[] = {{"<!--", "-->"}, {"<![CDATA[", "]]>"}};
    for (size_t i = 0; i < Tekst.size();) {
        // Only a '<' opens what keeps its text, only a '&' a reference: any
        // other byte goes over without trying either.
        if (Tekst[i] != '<' && Tekst[i] != '&') {
            Tekst[zapis++] = Tekst[i++];
            continue;
        }
        bool skopiowano = false;
        for (const auto& [poczatek, koniec] : nietykalne) {
            if (Tekst.compare(i, std::char_traits<char>::length(poczatek), poczatek) != 0) continue;
            const size_t k = Tekst.find(koniec, i);
            const size_t do_ = k == std::string::npos ? Tekst.size() : k + std::char_traits<char>::length(koniec);
            while (i < do_) Tekst[zapis++] = Tekst[i++];
            skopiowano = true;
            break;
        }
        if (skopiowano) continue;
        if (Tekst.compare(i, 2, "&#") == 0) {
            size_t j = i + 2;
            const bool szesnastkowo = j < Tekst.size() && (Tekst[j] == 'x' || Tekst[j] == 'X');
            if (szesnastkowo) ++j;
            const size_t cyfry = j;
            while (j < Tekst.size() && Tekst[j] == '0') ++j;
            if (j > cyfry && j < Tekst.size() && Tekst[j] == ';') {
                i = j + 1;
                continue;
            }
        }
        Tekst[zapis++] = Tekst[i++];
    }
    Tekst.resize(zapis);
}

[[noreturn]] void Malformed(const std::string& AReason) {
    throw EConvertError(Ansi("Niepoprawny tekst XML: ") + Utf8ToAnsi(AReason));
}

bool IsNameStart(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' || c >= 0x80;
}

// The position just past ATerminator at or after APos; npos when absent.
size_t Past(const AnsiString& AText, size_t APos, const char* ATerminator) {
    const size_t at = AText.find(ATerminator, APos);
    if (at == AnsiString::npos) return at;
    return at + std::char_traits<char>::length(ATerminator);
}

// Past the '>' of a tag starting at APos, quoted attribute values skipped.
size_t PastTag(const AnsiString& AText, size_t APos) {
    char quote = 0;
    for (size_t i = APos; i < AText.size(); ++i) {
        const char c = AText[i];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return i + 1;
        }
    }
    return AnsiString::npos;
}

// Past a markup construct that is no element (comment, CDATA, processing
// instruction, declaration) starting at APos; npos when unterminated.
size_t PastOtherMarkup(const AnsiString& AText, size_t APos) {
    if (AText.compare(APos, 4, "<!--") == 0) return Past(AText, APos + 4, "-->");
    if (AText.compare(APos, 9, "<![CDATA[") == 0) return Past(AText, APos + 9, "]]>");
    if (AText.compare(APos, 2, "<?") == 0) return Past(AText, APos + 2, "?>");
    // A declaration such as a document type, with an internal subset in
    // brackets.
    int brackets = 0;
    for (size_t i = APos + 2; i < AText.size(); ++i) {
        if (AText[i] == '[') ++brackets;
        if (AText[i] == ']') --brackets;
        if (AText[i] == '>' && brackets <= 0) return i + 1;
    }
    return AnsiString::npos;
}

// Where the first element of AText begins and ends: [ABegin, AEnd).
void FindFirstElement(const AnsiString& AText, size_t& ABegin, size_t& AEnd) {
    size_t i = 0;
    for (;;) {
        i = AText.find('<', i);
        if (i == AnsiString::npos || i + 1 >= AText.size()) Malformed("brak elementu");
        const unsigned char next = static_cast<unsigned char>(AText[i + 1]);
        if (IsNameStart(next)) break;
        if (next != '!' && next != '?') Malformed("nieoczekiwany znacznik");
        i = PastOtherMarkup(AText, i);
        if (i == AnsiString::npos) Malformed("niezakończony znacznik");
    }
    ABegin = i;
    int depth = 0;
    while (i != AnsiString::npos) {
        i = AText.find('<', i);
        if (i == AnsiString::npos || i + 1 >= AText.size()) break;
        const char next = AText[i + 1];
        if (next == '!' || next == '?') {
            i = PastOtherMarkup(AText, i);
            continue;
        }
        const size_t end = PastTag(AText, i);
        if (end == AnsiString::npos) break;
        if (next == '/') {
            --depth;
        } else if (AText[end - 2] != '/') {
            ++depth;
        }
        i = end;
        if (depth == 0) {
            AEnd = end;
            return;
        }
    }
    Malformed("niezakończony element");
}

}  // namespace

// The parsed element as a tree of nodes, walked with a stack of our own: a
// file nested deeper than the stack could hold would otherwise end the
// program instead of being refused. The walk goes in document order and
// gives every parsed node back to the parser as soon as it is copied, so
// that the parser's tree shrinks while ours grows and a file of many small
// elements is not held twice over as two whole trees.
struct TQXmlNode::TBudowa {
    static void Buduj(pugi::xml_node ARoot, TQXmlNode& ATarget);
};

void TQXmlNode::TBudowa::Buduj(pugi::xml_node ARoot, TQXmlNode& ATarget) {
    struct TKrok {
        pugi::xml_node Zrodlo;
        TQXmlNode* Cel;
        int Glebokosc;
        pugi::xml_node Nastepne;  // the next child to copy
        // The direct text parts so far: the first one where the parser
        // keeps it (most elements have only that), joined ones in Tekst.
        std::string_view Pierwszy;
        std::string Tekst;
    };
    ATarget.setName(Utf8ToAnsi(ARoot.name()));
    // The few names of the file, each with a node that took it: the next
    // element of the same name takes the same pooled name from there,
    // without converting it again or asking the pool under its lock. The
    // elements of a record come in the same order in every record, so the
    // search starts after the name found last.
    std::vector<std::pair<std::string, const TQXmlNode*>> nazwy;
    size_t nastepna = 0;
    const auto nadajNazwe = [&](TQXmlNode& ACel, std::string_view ANazwa) {
        const size_t ile = nazwy.size();
        for (size_t k = 0, i = nastepna < ile ? nastepna : 0; k < ile; ++k, i = i + 1 < ile ? i + 1 : 0)
            if (nazwy[i].first == ANazwa) {
                ACel.NadajNazweJak(*nazwy[i].second);
                nastepna = i + 1;
                return;
            }
        ACel.setName(Utf8ToAnsi(ANazwa));
        // A name of the node's own (the pool is full) is not shared.
        if (!ACel.FNameOwned && ile < 64) nazwy.emplace_back(ANazwa, &ACel);
    };
    std::vector<TKrok> stos;
    stos.push_back({ARoot, &ATarget, 1, ARoot.first_child(), ARoot.value(), {}});
    while (!stos.empty()) {
        TKrok& krok = stos.back();
        if (const pugi::xml_node dziecko = krok.Nastepne) {
            krok.Nastepne = dziecko.next_sibling();
            switch (dziecko.type()) {
                case pugi::node_pcdata:
                case pugi::node_cdata:
                    if (krok.Tekst.empty()) krok.Tekst = krok.Pierwszy;
                    krok.Pierwszy = {};
                    krok.Tekst += dziecko.value();
                    krok.Zrodlo.remove_child(dziecko);
                    break;
                case pugi::node_element: {
                    if (krok.Glebokosc + 1 > TQXmlNode::NajwiekszaGlebokosc)
                        Malformed("elementy zagnieżdżone głębiej niż " +
                                  std::to_string(TQXmlNode::NajwiekszaGlebokosc));
                    auto node = new TQXmlNode();
                    krok.Cel->addNodePtr(node);
                    nadajNazwe(*node, dziecko.name());
                    // The child list is made once at its size, not grown
                    // element by element; an element of text alone has none.
                    size_t elementy = 0;
                    for (pugi::xml_node c = dziecko.first_child(); c; c = c.next_sibling())
                        if (c.type() == pugi::node_element) ++elementy;
                    if (elementy > 0) node->Dzieci().reserve(elementy);
                    const int glebokosc = krok.Glebokosc + 1;
                    stos.push_back(
                        {dziecko, node, glebokosc, dziecko.first_child(), dziecko.value(), {}});  // krok is stale now
                    break;
                }
                default: break;
            }
            continue;
        }
        krok.Cel->setValue(Utf8ToAnsi(krok.Tekst.empty() ? krok.Pierwszy : std::string_view(krok.Tekst)));
        const pugi::xml_node skopiowany = krok.Zrodlo;
        stos.pop_back();
        if (!stos.empty()) stos.back().Zrodlo.remove_child(skopiowany);
    }
}

namespace {

// The pool of names. Its bound keeps a stream of ever new names from outside
// (an order file's own elements) from growing it without end: such names go
// into their nodes.
constexpr size_t NajwiecejNazw = 65536;

std::mutex& BlokadaNazw() {
    static std::mutex m;
    return m;
}

std::unordered_set<AnsiString>& Nazwy() {
    static auto* nazwy = new std::unordered_set<AnsiString>();  // lives as long as any node
    return *nazwy;
}

}  // namespace

const AnsiString* TQXmlNode::PustaNazwa() {
    static const AnsiString* pusta = new AnsiString();
    return pusta;
}

void TQXmlNode::ZwolnijNazwe() {
    if (FNameOwned) delete FName;
    FName = PustaNazwa();
    FNameOwned = false;
}

void TQXmlNode::setName(const AnsiString& AName) {
    if (!FNameOwned && FName != PustaNazwa() && *FName == AName) return;
    const AnsiString* pooled = nullptr;
    if (AName.empty()) {
        pooled = PustaNazwa();
    } else {
        std::lock_guard<std::mutex> lock(BlokadaNazw());
        auto found = Nazwy().find(AName);
        if (found == Nazwy().end() && Nazwy().size() < NajwiecejNazw) found = Nazwy().insert(AName).first;
        if (found != Nazwy().end()) pooled = &*found;
    }
    if (pooled) {
        ZwolnijNazwe();
        FName = pooled;
        return;
    }
    auto* own = new AnsiString(AName);
    ZwolnijNazwe();
    FName = own;
    FNameOwned = true;
}

void TQXmlNode::NadajNazweJak(const TQXmlNode& AWzor) {
    if (AWzor.FNameOwned) {
        setName(*AWzor.FName);
        return;
    }
    ZwolnijNazwe();
    FName = AWzor.FName;
}

TQXmlNode::TDzieci& TQXmlNode::Dzieci() {
    if (!FChildren) FChildren = std::make_unique<TDzieci>();
    return *FChildren;
}

TQXmlNode::TQXmlNode(const AnsiString& AName, const AnsiString& AValue) : FValue(AValue) { setName(AName); }

// Copied level by level with a stack of our own, like the parse, so that the
// depth of a tree never becomes the depth of the call stack.
TQXmlNode::TQXmlNode(const TQXmlNode& AOther) : FValue(AOther.FValue) {
    setName(AOther.getName());
    std::vector<std::pair<const TQXmlNode*, TQXmlNode*>> stos{{&AOther, this}};
    while (!stos.empty()) {
        const auto [zrodlo, cel] = stos.back();
        stos.pop_back();
        if (!zrodlo->FChildren || zrodlo->FChildren->empty()) continue;
        TDzieci& children = cel->Dzieci();
        children.reserve(zrodlo->FChildren->size());
        for (const auto& child : *zrodlo->FChildren) {
            auto kopia = std::make_unique<TQXmlNode>(child->getName(), child->FValue);
            stos.emplace_back(child.get(), kopia.get());
            children.push_back(std::move(kopia));
        }
    }
}

TQXmlNode::TQXmlNode(TQXmlNode&& AOther) noexcept
    : FName(AOther.FName),
      FNameOwned(AOther.FNameOwned),
      FValue(std::move(AOther.FValue)),
      FChildren(std::move(AOther.FChildren)) {
    AOther.FName = PustaNazwa();
    AOther.FNameOwned = false;
}

TQXmlNode& TQXmlNode::operator=(TQXmlNode&& AOther) noexcept {
    if (this == &AOther) return *this;
    // AOther may be a descendant of this node: take its parts before this
    // node's children go.
    const AnsiString* name = AOther.FName;
    const bool owned = AOther.FNameOwned;
    AOther.FName = PustaNazwa();
    AOther.FNameOwned = false;
    AnsiString value = std::move(AOther.FValue);
    std::unique_ptr<TDzieci> children = std::move(AOther.FChildren);
    ZwolnijNazwe();
    UsunDzieci();
    FName = name;
    FNameOwned = owned;
    FValue = std::move(value);
    FChildren = std::move(children);
    return *this;
}

TQXmlNode::~TQXmlNode() {
    ZwolnijNazwe();
    UsunDzieci();
}

// The subtree goes without recursion: each node's children are taken off it
// before it is freed, so no destructor ever has a child list to free.
void TQXmlNode::UsunDzieci() {
    if (!FChildren) return;
    TDzieci doUsuniecia = std::move(*FChildren);
    FChildren.reset();
    while (!doUsuniecia.empty()) {
        std::unique_ptr<TQXmlNode> node = std::move(doUsuniecia.back());
        doUsuniecia.pop_back();
        if (!node->FChildren) continue;
        for (auto& child : *node->FChildren) doUsuniecia.push_back(std::move(child));
        node->FChildren.reset();
    }
}

TQXmlNode& TQXmlNode::operator=(const TQXmlNode& AOther) {
    if (this == &AOther) return *this;
    TQXmlNode copy(AOther);  // AOther may be a descendant of this node
    *this = std::move(copy);
    return *this;
}

void TQXmlNode::addNode(const TQXmlNode& ANode) { Dzieci().push_back(std::make_unique<TQXmlNode>(ANode)); }

void TQXmlNode::addNodePtr(TQXmlNode* ANode) {
    if (ANode) Dzieci().emplace_back(ANode);
}

TQXmlNode& TQXmlNode::getNode(int AIndex) {
    if (AIndex < 0 || AIndex >= getCount())
        throw EListError(Ansi("Indeks węzła XML poza zakresem: ") + IntToStr(AIndex));
    return *(*FChildren)[AIndex];
}

const TQXmlNode& TQXmlNode::getNode(int AIndex) const { return const_cast<TQXmlNode*>(this)->getNode(AIndex); }

bool TQXmlNode::getNode(int AIndex, TQXmlNode& AOut) const {
    if (AIndex < 0 || AIndex >= getCount()) return false;
    AOut = *(*FChildren)[AIndex];
    return true;
}

bool TQXmlNode::getNode(const AnsiString& AName, TQXmlNode& AOut) const {
    const TQXmlNode* found = getNodePtr(AName);
    if (!found) return false;
    AOut = *found;
    return true;
}

TQXmlNode* TQXmlNode::getNodePtr(const AnsiString& AName) {
    if (!FChildren) return nullptr;
    for (auto& child : *FChildren)
        if (*child->FName == AName) return child.get();
    return nullptr;
}

const TQXmlNode* TQXmlNode::getNodePtr(const AnsiString& AName) const {
    return const_cast<TQXmlNode*>(this)->getNodePtr(AName);
}

AnsiString TQXmlNode::getNodeValue(const AnsiString& AName) const {
    const TQXmlNode* found = getNodePtr(AName);
    return found ? found->FValue : AnsiString();
}

void TQXmlNode::deleteNode(int AIndex) {
    if (AIndex < 0 || AIndex >= getCount()) return;
    std::unique_ptr<TQXmlNode> node = std::move((*FChildren)[static_cast<size_t>(AIndex)]);
    FChildren->erase(FChildren->begin() + AIndex);
    node->UsunDzieci();
}

void TQXmlNode::Clear() {
    UsunDzieci();
    ZwolnijNazwe();
    FValue.clear();
}

void TQXmlNode::ParsujUtf8(std::string& AUtf8) {
    UsunOdwolaniaDoZera(AUtf8);
    // Parsed in place: a large file is not held once more by the parser. An
    // element's first text is kept in the element (no node of its own):
    // most elements of an exchange file are one short text.
    pugi::xml_document document;
    const pugi::xml_parse_result result = document.load_buffer_inplace(
        AUtf8.data(), AUtf8.size(), pugi::parse_default | pugi::parse_embed_pcdata, pugi::encoding_utf8);
    if (!result) Malformed(result.description());
    const pugi::xml_node root = document.document_element();
    if (!root) Malformed("brak elementu");
    TQXmlNode parsed;
    TBudowa::Buduj(root, parsed);
    *this = std::move(parsed);
}

void TQXmlNode::QXmlParse(AnsiString& AText) {
    size_t begin = 0;
    size_t end = 0;
    FindFirstElement(AText, begin, end);
    // The parser reads UTF-8; the system's texts are Windows-1250, so a
    // character reference outside that code page comes back as '?'.
    std::string utf8 = AnsiToUtf8(std::string_view(AText).substr(begin, end - begin));
    ParsujUtf8(utf8);
    AText.erase(0, end);
}

void TQXmlNode::QXmlParseOddajac(AnsiString& AText) {
    size_t begin = 0;
    size_t end = 0;
    FindFirstElement(AText, begin, end);
    std::string utf8 = AnsiToUtf8(std::string_view(AText).substr(begin, end - begin));
    AnsiString reszta = AText.substr(end);
    AnsiString().swap(AText);
    ParsujUtf8(utf8);
    AText = std::move(reszta);
}
