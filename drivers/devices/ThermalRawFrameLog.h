#pragma once
// The frame sending of the thermal families whose communication log shows
// each frame raw (Thermal 39, Andros): with the log on, an empty line, the
// line "PC: ", the frame's bytes exactly as sent (control bytes and the
// trailing zero included, no time stamp), a line end and the line "DF: ";
// then the bytes go to the port as the thermal session sends them.

class DF_THERMAL_SES;

// Session error 3 when the port fails.
bool KLVSendFrameRawLogged(DF_THERMAL_SES& session, const char* bytes, int count);
