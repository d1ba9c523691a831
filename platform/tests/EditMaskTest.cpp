// Edit masks as the fields and parameters store them: which shown texts
// fit, what text leaves the editor, and the toolkit's mask of the same
// places.
#include <gtest/gtest.h>

#include "platform/EditMask.h"

// Feeds masks and shown texts to TEditMask and checks three answers: whether the text fits, what
// is stored, and the mask handed to the toolkit. Each table row builds its own mask, so rows do
// not affect one another.
TEST(EditMask, ShownTextsFitTheirPlacesOrNot) {
    struct Case {
        const char* mask;
        const char* shown;
        bool fits;
        const char* stored;
    };
    // Stored drops blanks even from a text that does not fit: "12-3_" gives "12-3". A middle part
    // of 0 drops the literals too, so "12-34" is stored as "1234".
    const Case cases[] = {
        {"00-00;1;_", "12-34", true, "12-34"},
        {"00-00;1;_", "12-3_", false, "12-3"},
        {"00-00;0;_", "12-34", true, "1234"},
        {"99-99;0;_", "1_-__", true, "1"},
        {"00/00/0000;1;_", "17/12/2026", true, "17/12/2026"},
        {"LL00;1;*", "AB1*", false, "AB1"},
        {"LL00;1;*", "A112", false, "A112"},
        {"ll00;1;*", "**12", true, "12"},
        {"#99;1;_", "-12", true, "-12"},
        {"AAA;1;_", "a1\xB9", true, "a1\xB9"},
        {"CCC;1;_", "a-!", true, "a-!"},
        {"\\0\\L00;1;_", "0L42", true, "0L42"},
        {">LL<ll;1;_", "ABcd", true, "ABcd"},
        {"00;", "1_", false, "1"},
        {"", "anything", true, "anything"},
    };
    for (const Case& c : cases) {
        const TEditMask mask(c.mask);
        EXPECT_EQ(mask.Fits(c.shown), c.fits) << c.mask << " over " << c.shown;
        EXPECT_EQ(mask.Stored(c.shown), c.stored) << c.mask << " over " << c.shown;
    }
}

TEST(EditMask, TheToolkitMaskHasTheSamePlacesAndEscapesItsOwnLetters) {
    // The digits 0 and 9 trade places, and a literal that is a toolkit letter gets a backslash:
    // "N-9" becomes "\N-0".
    const std::pair<const char*, const char*> cases[] = {
        {"00-00;1;_", "99-99;_"},
        {"99:99;0;*", "00:00;*"},
        {"LlAaCc#;1;_", "AaNnXx#;_"},
        {">LL<>ll;1;_", ">AA!aa;_"},
        {"N-9;1;_", "\\N-0;_"},
        {"\\0\\;x;1;_", "\\0\\;\\x;_"},
        {"", ""},
    };
    for (const auto& [mask, toolkit] : cases) EXPECT_EQ(TEditMask(mask).ToolkitMask(), toolkit) << mask;
}
