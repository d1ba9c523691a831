#include "outside/utility/TQXmlNode.h"

#include <gtest/gtest.h>

#include "outside/utility/KLVTeksty.h"
#include "outside/utility/TKLVXmlNode.h"
#include "platform/Exception.h"
#include "platform/TStrings.h"

namespace {

TEST(TQXmlNodeTest, ParsesOneElementAtATimeAndRemovesIt) {
    AnsiString text = Ansi(
        "<?xml version=\"1.0\"?>\r\n<!-- stan -->\r\n<dane>\r\n\t<sklep>\r\n\t\t<nazwa>Żabka &amp; s-ka</nazwa>"
        "\r\n\t\t<nr/>\r\n\t</sklep>\r\n</dane>\r\n<Towary_wyslane>1;2;3</Towary_wyslane>\r\n");
    TQXmlNode node;
    node.QXmlParse(text);
    EXPECT_EQ(node.getName(), "dane");
    ASSERT_EQ(node.getCount(), 1);
    const TQXmlNode* shop = node.getNodePtr("sklep");
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->getNodeValue("nazwa"), Ansi("Żabka & s-ka"));
    EXPECT_EQ(shop->getNode(1).getName(), "nr");
    EXPECT_EQ(shop->getNode(1).getValue(), "");
    node.QXmlParse(text);
    EXPECT_EQ(node.getName(), "Towary_wyslane");
    EXPECT_EQ(node.getValue(), "1;2;3");
    EXPECT_EQ(text, "\r\n");
    EXPECT_THROW(node.QXmlParse(text), EConvertError);
    EXPECT_EQ(text, "\r\n");
}

TEST(TQXmlNodeTest, AParseThatTakesTheTextLeavesWhatFollowedTheElement) {
    AnsiString text = "<?xml version=\"1.0\"?><dane><a>1</a></dane>\r\n<!-- koniec -->";
    TQXmlNode node;
    node.QXmlParseOddajac(text);
    EXPECT_EQ(node.getName(), "dane");
    EXPECT_EQ(node.getNodeValue("a"), "1");
    EXPECT_EQ(text, "\r\n<!-- koniec -->");
    text = "<dane><a>1</b></dane> reszta";
    EXPECT_THROW(node.QXmlParseOddajac(text), EConvertError);
    EXPECT_EQ(text, "");
}

TEST(TQXmlNodeTest, MalformedTextRaisesAndStaysAsItWas) {
    for (const char* bad : {"<a><b></a>", "<a>", "no element", "<a x='>'>text", "<a></b>"}) {
        SCOPED_TRACE(bad);
        AnsiString text = bad;
        TQXmlNode node;
        EXPECT_THROW(node.QXmlParse(text), EConvertError);
        EXPECT_EQ(text, bad);
    }
    // A '>' inside an attribute value does not end the tag.
    AnsiString text = "<a x='>'>v</a>";
    TQXmlNode node;
    node.QXmlParse(text);
    EXPECT_EQ(node.getValue(), "v");
}

// A reference to character 0 must not end the text there.
TEST(TQXmlNodeTest, AReferenceToCharacterZeroIsDroppedAndTheRestOfTheTextKept) {
    const struct {
        const char* Xml;
        const char* Wartosc;
    } przypadki[] = {
        {"<a>przed&#0;po</a>", "przedpo"},
        {"<a>&#x0;x&#X000;y&#00;</a>", "xy"},
        {"<a>&#48;&#x30;</a>", "00"},  // other references as before
        {"<a><![CDATA[&#0;]]></a>", "&#0;"},
        {"<!-- &#0; --><a>k</a>", "k"},
        // Only a whole reference to 0 goes, wherever it stands among the text.
        {"<a>&amp;#0;&#0;</a>", "&#0;"},
        {"<a>1&#x;2&#;3</a>", "1&#x;2&#;3"},
        {"<a b=\"&#0;\">c&#0</a>", "c&#0"},
        {"<a>&#10;&#0;<b>&#x0;</b>z</a>", "\nz"},
        {"<a>&#0;&#0;&#0;</a>", ""},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.Xml);
        AnsiString text = p.Xml;
        TQXmlNode node;
        node.QXmlParse(text);
        EXPECT_EQ(node.getValue(), p.Wartosc);
    }
}

// The value is the element's direct text parts joined in document order,
// however the parser keeps them (the first text in the element, the others
// as nodes of their own); children keep their values and their order.
TEST(TQXmlNodeTest, TextPartsJoinInDocumentOrderAndChildrenKeepTheirOrder) {
    const struct {
        const char* Xml;
        const char* Wartosc;
        const char* Dzieci;  // name=value of each child, in order
    } przypadki[] = {
        {"<a>t</a>", "t", ""},
        {"<a><![CDATA[x]]>y</a>", "xy", ""},
        {"<a>y<![CDATA[<x>]]>z</a>", "y<x>z", ""},
        {"<a>p<b>q</b>r</a>", "pr", "b=q;"},
        {"<a><!--c-->t<?pi x?>u</a>", "tu", ""},
        {"<a>\r\n <b>1</b>\r\n <c/>\r\n <b>3<d>4</d></b>\r\n</a>", "", "b=1;c=;b=3;"},
        {"<a><b></b>&amp;&#x105;</a>", "&\xB9", "b=;"},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.Xml);
        AnsiString text = p.Xml;
        TQXmlNode node;
        node.QXmlParseOddajac(text);
        EXPECT_EQ(node.getValue(), p.Wartosc);
        std::string dzieci;
        for (int i = 0; i < node.getCount(); ++i)
            dzieci += node.getNode(i).getName() + "=" + node.getNode(i).getValue() + ";";
        EXPECT_EQ(dzieci, p.Dzieci);
    }
    AnsiString text = "<a><b>3<d>4</d><d>5</d></b></a>";
    TQXmlNode node;
    node.QXmlParse(text);
    ASSERT_EQ(node.getNode(0).getCount(), 2);
    EXPECT_EQ(node.getNode(0).getNode(1).getValue(), "5");
}

// The names of a parsed file repeat from record to record; each element
// keeps its own name however they repeat: names that share a start or
// differ in length only, names beyond ASCII, records that leave elements
// out or take them in another order, and more names than a file usually
// has.
TEST(TQXmlNodeTest, EveryElementKeepsItsNameHoweverTheNamesOfAFileRepeat) {
    std::string xml = "<dane>";
    std::string oczekiwane;
    const auto dodaj = [&](const std::string& ANazwa, const std::string& AWartosc) {
        xml += "<" + ANazwa + ">" + AWartosc + "</" + ANazwa + ">";
        oczekiwane += ANazwa + "=" + AWartosc + ";";
    };
    const char* rekord[] = {"id", "id_towaru", "i", "ilosc", "ilość", "cena", "cena_po_rabacie", "Cena"};
    for (int r = 0; r < 4; ++r)
        for (int k = 0; k < 8; ++k) {
            // Every other record backwards, the third without its even elements.
            const int e = r % 2 ? 7 - k : k;
            if (r == 2 && e % 2 == 0) continue;
            dodaj(rekord[e], std::to_string(r) + "." + std::to_string(e));
        }
    for (int n = 0; n < 150; ++n) dodaj("pole" + std::to_string(n % 100), std::to_string(n));
    dodaj("id", "koniec");
    xml += "</dane>";
    AnsiString text = Ansi(xml);
    TQXmlNode node;
    node.QXmlParseOddajac(text);
    std::string nazwy;
    for (int i = 0; i < node.getCount(); ++i)
        nazwy += node.getNode(i).getName() + "=" + node.getNode(i).getValue() + ";";
    EXPECT_EQ(nazwy, Ansi(oczekiwane));
    // A name is the node's own: renaming one leaves the others of that name.
    node.getNode(0).setName("inne");
    EXPECT_EQ(node.getNode(8).getName(), "Cena");
    EXPECT_EQ(node.getNode(15).getName(), "id");
}

TEST(TQXmlNodeTest, CopiesAreDeepAndChildrenAreOwned) {
    TQXmlNode leaf("id", "7");
    TQXmlNode group("towar");
    group.addNode(leaf);
    leaf.setValue("8");
    group.addNode(leaf);
    group.addNodePtr(new TQXmlNode("heap", "x"));
    TQXmlNode copy = group;
    group.getNode(0).setValue("changed");
    EXPECT_EQ(copy.getNode(0).getValue(), "7");
    EXPECT_EQ(copy.getNode(1).getValue(), "8");
    TQXmlNode found;
    EXPECT_TRUE(copy.getNode("heap", found));
    EXPECT_EQ(found.getValue(), "x");
    EXPECT_FALSE(copy.getNode("nothing", found));
    EXPECT_FALSE(copy.getNode(3, found));
    EXPECT_THROW(copy.getNode(3), EListError);
    copy.deleteNode(0);
    EXPECT_EQ(copy.getNode(0).getValue(), "8");
    copy = copy.getNode(0);  // a node assigned its own child
    EXPECT_EQ(copy.getName(), "id");
    copy.Clear();
    EXPECT_EQ(copy.getCount(), 0);
    EXPECT_EQ(copy.getName(), "");
}

// Depth from outside is refused at the bound, not followed down the call
// stack; a tree built deeper by a program is copied and freed without
// recursion (a recursive copy or free of 200,000 levels overflows the stack).
TEST(TQXmlNodeTest, NestingIsBoundedWhenParsedAndNeverRecursedOver) {
    auto nested = [](int depth) {
        std::string text;
        for (int i = 0; i < depth; ++i) text += "<a>";
        text += "x";
        for (int i = 0; i < depth; ++i) text += "</a>";
        return AnsiString(text);
    };
    for (const int depth : {TQXmlNode::NajwiekszaGlebokosc, TQXmlNode::NajwiekszaGlebokosc + 1, 100000}) {
        SCOPED_TRACE(depth);
        AnsiString text = nested(depth);
        const AnsiString before = text;
        TQXmlNode node;
        if (depth <= TQXmlNode::NajwiekszaGlebokosc) {
            node.QXmlParse(text);
            const TQXmlNode* deepest = &node;
            for (int level = 1; level < depth; ++level) deepest = &deepest->getNode(0);
            EXPECT_EQ(deepest->getValue(), "x");
            continue;
        }
        EXPECT_THROW(node.QXmlParse(text), EConvertError);
        EXPECT_EQ(text, before);
    }

    TQXmlNode root("korzen");
    TQXmlNode* last = &root;
    for (int i = 0; i < 200000; ++i) {
        auto* child = new TQXmlNode("a", i == 199999 ? "dno" : "");
        last->addNodePtr(child);
        last = child;
    }
    TQXmlNode copy = root;
    const TQXmlNode* deepest = &copy;
    while (deepest->getCount() > 0) deepest = &deepest->getNode(0);
    EXPECT_EQ(deepest->getValue(), "dno");
    copy.deleteNode(0);
    EXPECT_EQ(copy.getCount(), 0);
    root = TQXmlNode("inny");
    EXPECT_EQ(root.getCount(), 0);
}

TEST(TKLVXmlNodeTest, DecodesEntitiesAndReferences) {
    EXPECT_EQ(TKLVXmlNode::OdczytajString("a &lt;b&gt; &amp;amp; &quot;&apos; &#65;&#x42; &unknown; & x", true),
              "a <b> &amp; \"' AB &unknown; & x");
    EXPECT_EQ(TKLVXmlNode::OdczytajString("&#322;", true), "\xc5\x82");
    EXPECT_EQ(TKLVXmlNode::OdczytajString("&#322;", false), Ansi("ł"));
}

TEST(KLVTekstyTest, SplitsAtTheSeparator) {
    TStringList list;
    EXPECT_EQ(PodzielTekst(" *.xml ; imp_*.zip;", ';', &list), 2);
    EXPECT_EQ(list.Strings(0), "*.xml");
    EXPECT_EQ(list.Strings(1), "imp_*.zip");
    EXPECT_EQ(PodzielTekst("   ", ';', &list), 0);
    EXPECT_EQ(PodzielTekst(";a", ';', &list), 2);
    EXPECT_EQ(list.Strings(0), "");
}

}  // namespace
