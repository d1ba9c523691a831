#include "library/data/TMCustomResultSet.h"

#include "library/data/TMCustomDBLink.h"
#include "library/foundation/EMDataError.h"

void TMCustomResultSet::Open(const AnsiString& Text, TMParams* Params) {
    if (!FLink) throw EMDataError(EMDataError::LinkNotConnected, AnsiString());
    FLink->CheckConnected();
    FQueryText = Text;
    FQueryParams = Params;
    // Only a hook may change the text: without one it runs as it came.
    if (!FLink->OnQuery) return Execute(Text, Params);
    AnsiString text = Text;
    FLink->RunReported(text, Params, qcBeforeOpen, [&] { Execute(text, Params); });
}

void TMCustomResultSet::SetPositionCommonCode(int Position) {
    // Without a hook there is nothing to report: a walk's move goes straight
    // to the cursor.
    if (!FLink || !FLink->OnQuery) return SetPosition(Position);
    FLink->RunReported(
        FQueryText, FQueryParams, qcBeforeFetch, [&] { SetPosition(Position); }, true);
}

bool TMCustomResultSet::GetLongDataPortion(void* /*Buffer*/, bool& /*IsNull*/, int& /*ReadLength*/, int /*BufferSize*/,
                                           bool /*Binary*/, int /*Column*/, int* /*Remaining*/) {
    throw EMDataError(EMDataError::LongDataNotImplemented, AnsiString());
}

TMCurrentRead TMCustomResultSet::ReadColumn(int Index, TMFieldType AKind, TMCurrentValue& AValue) {
    if (GetIsEmpty()) return TMCurrentRead::Empty;
    if (Index < 0 || IsColumnNull(Index)) return TMCurrentRead::Null;
    switch (AKind) {
        case mftInteger: AValue.Integer = GetColumnInteger(Index); break;
        case mftFloat: AValue.Float = GetColumnFloat(Index); break;
        case mftExtended: AValue.Extended = GetColumnExtended(Index); break;
        case mftDateTime: AValue.DateTime = GetColumnDateTime(Index); break;
        default: AValue.String = GetColumnString(Index); break;
    }
    return TMCurrentRead::Value;
}
