#pragma once
// What the host can tell of the settings it was given before a driver ever
// asks for them: the driver's own parameter list says which names exist and,
// by kind, which values each takes. A setting the driver does not declare is
// never asked for, and a value outside a choice list is taken by the driver
// as something else, so both are worth a word before the first call.
//
// A declared default is always accepted. Where a list offers serial ports
// ("COMn"), any "COMn" and any device path are accepted too, since a port
// name passes to the serial line as it stands.

#include <map>
#include <vector>

#include "outside/host/TKLVDriverHost.h"
#include "platform/Text.h"

// One text per mistaken setting, in the order of the setting names, in
// Windows-1250.
std::vector<AnsiString> KLVSettingMistakes(const std::vector<TKLVDeclaredSetting>& declared,
                                           const std::map<AnsiString, AnsiString>& settings);
