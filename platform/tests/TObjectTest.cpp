/*
 * Checks class names and ancestry looked up by text, the encodings in which an exception serves
 * its message, and the UTF-8 and UTF-16 converters on good and malformed input.
 */
#include <gtest/gtest.h>

#include "platform/Exception.h"

TEST(TObject, ClassNameAndAncestryByName) {
    EConvertError e(u"bad");
    EXPECT_STREQ(e.ClassName(), "EConvertError");
    EXPECT_TRUE(e.InheritsFrom("EConvertError"));
    EXPECT_TRUE(e.InheritsFrom("Exception"));
    EXPECT_TRUE(e.InheritsFrom("TObject"));
    EXPECT_FALSE(e.InheritsFrom("EAbort"));
    EXPECT_STREQ(e.ClassParentName(), "Exception");
    // Seen through a reference to the base, the object must still answer with its own class's
    // name, not that of the reference's type.
    const Exception& asBase = e;
    EXPECT_STREQ(asBase.ClassName(), "EConvertError");
}

TEST(Exception, MessageIsUtf16AndWhatIsUtf8) {
    Exception e(u"Błąd");
    EXPECT_EQ(e.GetMessage(), u"Błąd");
    EXPECT_STREQ(e.what(), "Błąd");
    e.SetMessage(u"inny");
    EXPECT_STREQ(e.what(), "inny");
}

TEST(Utf, RoundTripAndMalformedInput) {
    const std::string text = "zażółć gęślą jaźń \xF0\x9F\x98\x80";
    EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16(text)), text);
    EXPECT_EQ(Utf8ToUtf16("a\xFF"
                          "b"),
              u"a\uFFFD"
              "b");
    EXPECT_EQ(Utf8ToUtf16("\xC0\x80"), u"\uFFFD\uFFFD");  // overlong NUL refused
}
