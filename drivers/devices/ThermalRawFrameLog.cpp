/*
 * Logs a frame's raw bytes when the log is on, then sends them; logging comes first, so a frame
 * the port fails on is still in the log.
 */
#include "drivers/devices/ThermalRawFrameLog.h"

#include "drivers/framework/DF_THERMAL_SES.h"
#include "library/foundation/TMFile.h"

bool KLVSendFrameRawLogged(DF_THERMAL_SES& session, const char* bytes, int count) {
    if (session.LogWlaczony && session.Log && bytes && count > 0) {
        TMFile& log = *session.Log;
        log.WriteLine("", "\r\n");
        log.WriteLine("PC: ", "\r\n");
        log.Write(bytes, count);
        log.WriteLine("", "\r\n");
        log.WriteLine("DF: ", "\r\n");
    }
    session.PutFrame(bytes, count);
    return true;
}
