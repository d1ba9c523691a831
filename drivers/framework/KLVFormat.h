#pragma once
// printf-style texts whose format may come from the host's translation. A
// translation is only a format when it asks for exactly the arguments the
// built-in text asks for; otherwise the built-in text is used, so a wrong
// or hostile translation can never read arguments that were not passed.

#include <string_view>

#include "platform/Text.h"

class TMLgExtTools;
struct TKLVText;

// True when both formats hold the same conversions in the same order (same
// argument kind and size; flags, widths and precisions may differ, "*"
// counts as an argument). A format with "%n", a positional argument or an
// unknown conversion matches nothing.
bool KLVSameConversions(std::string_view format, std::string_view reference);

// Formats `translated` when KLVSameConversions(translated, defaultFormat),
// else `defaultFormat`, with "." as the decimal separator whatever the
// process locale is. Both formats are Windows-1250.
AnsiString KLVFormatTranslation(const char* translated, const char* defaultFormat, ...);

// KLVTranslate, then KLVFormatTranslation against the built-in text.
AnsiString KLVFormatText(const TKLVText& text, const char* section, TMLgExtTools* lgTools, ...);
