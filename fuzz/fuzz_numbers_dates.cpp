// Numbers and dates read from text: the platform's conversions under both
// separators and the value tools' formats; what the compressed date-time
// format reads, it writes back and reads again to the same value.
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzSupport.h"
#include "library/foundation/TdtTools.h"
#include "library/foundation/TfTools.h"
#include "library/foundation/TxfTools.h"
#include "platform/Exception.h"
#include "platform/SysUtils.h"

namespace {

template <typename F>
void Quietly(F step) {
    try {
        step();
    } catch (const Exception&) {
        // Refused with a clear error: what bad input may get.
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t choice = data[0];
    const AnsiString text(reinterpret_cast<const char*>(data) + 1, size - 1);

    TFormatSettings settings = TFormatSettings::Polish();
    if (choice & 1) settings.DecimalSeparator = '.';
    long double number = 0;
    TryStrToFloat(text, number, settings);
    Quietly([&] { (void)StrToFloat(text, settings); });
    int integer = 0;
    TryStrToInt(text, integer);
    (void)StrToIntDef(text, 7);
    TDateTime moment = 0;
    TryStrToDateTime(text, moment, settings);
    TryStrToDate(text, moment, settings);
    TryStrToTime(text, moment, settings);

    const int places = choice % 13;
    Quietly([&] { (void)TfTools::FromString(text, places, (choice & 2) != 0); });
    Quietly([&] { (void)TxfTools::FromString(text, places, (choice & 2) != 0); });
    (void)TfTools::FromDBField(text).Value();
    (void)TxfTools::FromDBField(text).Value();

    for (int format = TdtTools::fmtDate; format <= TdtTools::fmtDateTimeCompressed; ++format)
        Quietly([&] { (void)TdtTools::FromString(text, static_cast<TdtTools::TdtFormat>(format)); });
    Quietly([&] {
        const TdtTools read = TdtTools::FromString(text, TdtTools::fmtDateTimeCompressed);
        const AnsiString written = read.ToString(TdtTools::fmtDateTimeCompressed);
        const TdtTools again = TdtTools::FromString(written, TdtTools::fmtDateTimeCompressed);
        fuzz::Require(again.ToString(TdtTools::fmtDateTimeCompressed) == written,
                      "a compressed date-time reads back as written");
    });
    return 0;
}
