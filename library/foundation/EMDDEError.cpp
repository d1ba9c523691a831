/*
 * Builds the code and texts of DDE failures from four fields: the side, the number, the DDE
 * library's error and an item name. The side picks the code prefix and the message, the number
 * picks the description, and the library's error appears as a name inside the code. The class
 * derives from EMException directly, so it has its own Assign, which together with Clone carries
 * the fields into a copy.
 */
#include "library/foundation/EMDDEError.h"

#include <iterator>

#include "library/foundation/EMCatalogue.h"

namespace {

// These texts have no {D}; BrlDescription appends the item name itself.
constexpr EMCatalogueEntry Catalogue[] = {
    {301, 301, "DDEML library initialization failed", "Błąd inicjalizacji biblioteki DDEML"},
    {302, 302, "DdeConnect function call failure", "Błąd wywołania funkcji DdeConnect"},
    {303, 303, "Client connected - invalid operation", "Jest połączenie - operacja zabroniona"},
    {304, 304, "Client not connected - invalid operation", "Brak połączenia - operacja zabroniona"},
    {305, 305, "XTYP_REQUEST transaction failure", "Błąd transakcji XTYP_REQUEST"},
    {306, 306, "XTYP_EXECUTE transaction failure", "Błąd transakcji XTYP_EXECUTE"},
    {307, 307, "XTYP_POKE transaction failure", "Błąd transakcji XTYP_POKE"},
    {308, 308, "XTYP_ADVSTART transaction failure", "Błąd transakcji XTYP_ADVSTART"},
    {309, 309, "XTYP_ADVSTOP transaction failure", "Błąd transakcji XTYP_ADVSTOP"},
    {321, 321, "Another server already registered", "Zarejestrowano już wcześniej inny serwer"},
    {322, 322, "DdeNameService function call failure", "Bład wywołania funkcji DdeNameService"},
    {323, 323, "Server registered - invalid operation", "Serwer zarejestrowany - operacja zabroniona"},
    {324, 324, "Server not registered - invalid operation", "Serwer nie zarejestrowany - operacja zabroniona"},
    {325, 325, "DdePostAdvise function call failure", "Bład wywołania funkcji DdePostAdvise"},
};

// The DDE library's error values 0x4000 to 0x4011, by their names without
// the common prefix.
constexpr unsigned FirstDdeError = 0x4000;
// The position is the error value minus FirstDdeError, so the order must follow the values without
// gaps: 0x400A is index 10, NO_CONV_ESTABLISHED, and 0x4011 is index 17, the last.
constexpr const char* DdeErrorNames[] = {
    "ADVACKTIMEOUT",       "BUSY",
    "DATAACKTIMEOUT",      "DLL_NOT_INITIALIZED",
    "DLL_USAGE",           "EXECACKTIMEOUT",
    "INVALIDPARAMETER",    "LOW_MEMORY",
    "MEMORY_ERROR",        "NOTPROCESSED",
    "NO_CONV_ESTABLISHED", "POKEACKTIMEOUT",
    "POSTMSG_FAILED",      "REENTRANCY",
    "SERVER_DIED",         "SYS_ERROR",
    "UNADVACKTIMEOUT",     "UNFOUND_QUEUE_ID",
};

const char* DdeErrorName(unsigned ddeError) {
    // Both 0, meaning no library error, and values from 0x4012 up give "?", so the array is not
    // read outside its bounds.
    if (ddeError < FirstDdeError || ddeError - FirstDdeError >= std::size(DdeErrorNames)) return "?";
    return DdeErrorNames[ddeError - FirstDdeError];
}

}  // namespace

EMDDEError::EMDDEError(bool server, int number, unsigned ddeError, const Exception* cause, const AnsiString& itemName)
    : EMException(cause), FServer(server), FNumber(number), FDdeError(ddeError), FItemName(itemName) {
    // BrlCode reads all four fields, so the message can be built only after the initializers have
    // run.
    AfterConstruction();
}

int EMDDEError::BrlIcon() const { return IconWarning; }

AnsiString EMDDEError::BrlCode() const {
    AnsiString code = EMCatalogueCode(FServer ? "DDE/S/" : "DDE/C/", FNumber) + "/" + DdeErrorName(FDdeError);
    // A client error 305 with library error 0 and item Price reads DDE/C/305/?/Price; without an
    // item the last slash is dropped too.
    if (!FItemName.empty()) code += "/" + FItemName;
    return code;
}

AnsiString EMDDEError::BrlMessage() const {
    if (FServer) return EMLanguageText("DDE server error", "Błąd serwera DDE");
    return EMLanguageText("DDE client error", "Błąd klienta DDE");
}

AnsiString EMDDEError::BrlDescription() const {
    AnsiString text = EMCatalogueText(Catalogue, FNumber);
    if (!FItemName.empty()) text += " / zmienna: " + FItemName;
    return text;
}

std::unique_ptr<EMException> EMDDEError::Clone() const {
    // The item name has to be passed here because Assign does not copy it; the cause can be
    // nullptr because Assign brings the chain.
    return std::make_unique<EMDDEError>(FServer, FNumber, FDdeError, nullptr, FItemName);
}

void EMDDEError::Assign(const EMException& source) {
    if (const auto* same = AssignSource<EMDDEError>(source)) {
        FServer = same->FServer;
        FNumber = same->FNumber;
        FDdeError = same->FDdeError;
    }
    // The fields are read from source before this call, which frees the old chain that source may
    // belong to.
    EMException::Assign(source);
}
