#include "library/data/TMCustomResultSet.h"

#include "library/data/TMCustomDBLink.h"
#include "library/foundation/EMDataError.h"

void TMCustomResultSet::Open(const AnsiString& Text, TMParams* Params) {
    if (!FLink) throw EMDataError(EMDataError::LinkNotConnected, AnsiString());
    FLink->CheckConnected();
    FQueryText = Text;
    FQueryParams = Params;
    AnsiString text = Text;
    FLink->RunReported(text, Params, qcBeforeOpen, [&] { Execute(text, Params); });
}

void TMCustomResultSet::SetPositionCommonCode(int Position) {
    if (!FLink) return SetPosition(Position);
    FLink->RunReported(
        FQueryText, FQueryParams, qcBeforeFetch, [&] { SetPosition(Position); }, true);
}

bool TMCustomResultSet::GetLongDataPortion(void* /*Buffer*/, bool& /*IsNull*/, int& /*ReadLength*/, int /*BufferSize*/,
                                           bool /*Binary*/, int /*Column*/, int* /*Remaining*/) {
    throw EMDataError(EMDataError::LongDataNotImplemented, AnsiString());
}
