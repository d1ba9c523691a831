/*
 * Turns the exception in flight into text for the host by rethrowing it; the outer try covers a
 * failure while that text is built, giving an empty message.
 */
#include "drivers/framework/KLVExportEdge.h"

#include <exception>

#include "platform/Exception.h"

AnsiString KLVCaughtMessage() noexcept {
    try {
        try {
            throw;
        } catch (const Exception& e) {
            return e.GetAnsiMessage();
        } catch (const std::exception& e) {
            return Utf8ToAnsi(e.what());
        } catch (...) {
            return Ansi("Nieznany błąd sterownika");
        }
    } catch (...) {
        return {};
    }
}
