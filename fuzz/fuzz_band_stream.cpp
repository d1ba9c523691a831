// The component stream of a band as outside input: any bytes are read into
// a band or refused with the platform's exception, never a crash; a band
// that was read writes itself again, and what a band writes reads back
// into a band that writes the same.
//
// A band read back is also written against an ancestor band, as a
// descendant form's band is, and that stream read over the ancestor gives
// the same band again.
//
// The first writing may differ from the next: a property stored with its
// default value (an empty item name) is not written, and the item reads
// back with the name its collection gives it, as the platform's component
// streams do. From the second writing on, the stream must not change.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/FuzzSupport.h"
#include "library/print/TMPrintBand.h"
#include "platform/Exception.h"

namespace {

// The stream of a band read from `stream`, which the band wrote itself.
std::string WrittenBack(const std::string& stream) {
    TMPrintBand band(nullptr);
    try {
        band.ReadFromStream(stream);
    } catch (const Exception&) {
        fuzz::Require(false, "a band's own stream reads back");
    }
    return band.WriteToStream();
}

// An ancestor with an item of every kind, a span, a style and non-default
// values, so that a descendant both inherits and overrides.
const TMPrintBand& Ancestor() {
    static TMPrintBand* ancestor = [] {
        auto* band = new TMPrintBand(nullptr);
        for (int i = 0; i < 3; ++i) band->Columns()->Add();
        band->Rows()->Add()->SetHeight(250);
        TMPrintStyle* style = band->Styles()->Add();
        style->SetBreakFactor(9);
        TMPrintField* field = band->Fields()->Add();
        field->SetColBegin(band->Columns()->GetColumns(1));
        field->SetColEnd(band->Columns()->GetColumns(2));
        field->SetRowBegin(band->Rows()->GetRows(0));
        field->SetStyle(style);
        field->GetLines()->Add("przodek");
        field->SetOwnerDraw(true);
        band->SetTag(3);
        return band;
    }();
    return *ancestor;
}

void RequireTheSameOverTheAncestor(const std::string& stream) {
    TMPrintBand band(nullptr);
    band.ReadFromStream(stream);
    const std::string descendant = band.WriteToStream(&Ancestor());
    TMPrintBand back(nullptr);
    try {
        back.ReadFromStream(descendant, &Ancestor());
    } catch (const Exception&) {
        fuzz::Require(false, "a descendant's stream reads back over its ancestor");
    }
    fuzz::Require(back.WriteToStream() == band.WriteToStream(), "a descendant reads back as the same band");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string written;
    try {
        TMPrintBand band(nullptr);
        band.ReadFromStream(std::string_view(reinterpret_cast<const char*>(data), size));
        written = band.WriteToStream();
    } catch (const Exception&) {
        return 0;
    }
    const std::string again = WrittenBack(written);
    fuzz::Require(WrittenBack(again) == again, "a band written back reads back equal");
    RequireTheSameOverTheAncestor(again);
    // A damaged descendant's stream is refused over the ancestor too.
    try {
        TMPrintBand over(nullptr);
        over.ReadFromStream(std::string_view(reinterpret_cast<const char*>(data), size), &Ancestor());
    } catch (const Exception&) {
    }
    return 0;
}
