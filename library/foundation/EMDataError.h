/*
 * Gives names to the numbers of data errors and declares the class that carries them. A constant
 * selects both the code, such as DT/337, and the text in the catalogue table, so changing its
 * value means changing the table entry as well. Assign comes from EMCatalogueErrorOf, while Clone
 * is declared here because it must create this very class.
 */
#pragma once
// The data layer's errors: fields, datasets, the query, parameters, the database link, the bulk update and the backup file. The detail names the object that failed.

#include "library/foundation/EMCatalogueError.h"

class EMDataError : public EMCatalogueErrorOf<EMDataError> {
    BRL_CLASS(EMDataError, EMException)
    // The numbers raised by name; field and parameter conversions are 301 to 322 and 351 to 372, one per pair of types.
    static constexpr int FieldWithoutDataSet = 331;
    static constexpr int FieldNameIllegalChar = 332;
    static constexpr int FieldNameIllegalFirstChar = 333;
    static constexpr int FieldNameUsed = 334;
    static constexpr int FieldNotAdded = 335;
    // The text has a {D} for the index, so the detail is the index written as text, not a name.
    static constexpr int FieldIndexOutOfBounds = 336;
    static constexpr int FieldNotFound = 337;
    static constexpr int FieldInternalIndexNotFound = 338;
    static constexpr int DataSetNotActive = 341;
    static constexpr int DataSetActive = 342;
    static constexpr int DataSetEmpty = 343;
    static constexpr int DataSetReadOnly = 344;
    static constexpr int DataSetUpdating = 345;
    static constexpr int CustomDataNotImplemented = 346;
    static constexpr int SortEventsNotAssigned = 347;
    static constexpr int SearchEventNotAssigned = 348;
    // 381 to 386 repeat the field errors 332 to 337 in the same order, 49 higher.
    static constexpr int ParamNameIllegalChar = 381;
    static constexpr int ParamNameIllegalFirstChar = 382;
    static constexpr int ParamNameUsed = 383;
    static constexpr int ParamNotAdded = 384;
    static constexpr int ParamIndexOutOfBounds = 385;
    static constexpr int ParamNotFound = 386;
    static constexpr int ParamsNotSupported = 387;
    static constexpr int ParamValueMissing = 388;
    static constexpr int LinkNotConnected = 391;
    static constexpr int AlreadyInTransaction = 392;
    static constexpr int NotInTransaction = 393;
    // Shares its catalogue text with 397; just the number in the code tells the query's link from
    // the update's.
    static constexpr int QueryLinkNotConnected = 396;
    static constexpr int UpdateLinkNotConnected = 397;
    static constexpr int ParameterizedUpdateNotImplemented = 398;
    static constexpr int LongDataNotImplemented = 399;
    static constexpr int BackupSequence = 1301;
    static constexpr int BackupUnknownFormat = 1302;
    static constexpr int BackupNoPlaceForDefinitions = 1303;
    static constexpr int BackupNoPlaceForValues = 1304;
    static constexpr int BackupBlockHeader = 1305;
    static constexpr int BackupBlockData = 1306;
    static constexpr int BackupBlockUnreadable = 1307;

    // The detail has no default; pass an empty string for numbers whose text has no {D}.
    EMDataError(int number, const AnsiString& detail, const Exception* cause = nullptr);

    std::unique_ptr<EMException> Clone() const override;
};
