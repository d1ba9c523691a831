#pragma once
// One named parameter of an SQL statement, and the two bases from which a link
// derives what it attaches to a parameter while a statement runs.
//
// A parameter starts as a macro (mpoMacro): it has been named by a statement
// but given no value. The first typed value, SetNull or an explicit option
// makes it a bound input (mpoInput), which the link sends as the value of a
// "?" marker. A macro's text (SetText) is kept but never enters a statement:
// running a statement that names a macro is refused (TMParams).
//
// The value model: a parameter holds its value in the slot of the type that
// was assigned last (DataType says which) and derives the other types on
// demand, keeping what it derived. A null parameter, and a long-data one,
// reads as the empty text, 0 or the date-time 0.

#include <memory>

#include "library/foundation/TMFieldType.h"
#include "platform/Exception.h"
#include "platform/SysUtils.h"
#include "platform/TCollection.h"
#include "platform/Text.h"

class TMCustomDataSet;
class TMField;
class TMParam;
class TMParams;

enum TMParamOption {
    mpoMacro = 0,
    mpoInput = 1,
    mpoOutput = 2,
    mpoInputOutput = 3,
};

// A long-data parameter sends its value in portions while the statement runs
// and holds only its length here.
enum TMParamLongDataOption {
    plongdataNone = 0,
    plongdataText = 1,
    plongdataBinary = 2,
};

// A link's description of one parameter (its database type); owned by the
// parameter once attached.
class TMCustomParamDef : public TObject {
    BRL_CLASS(TMCustomParamDef, TObject)
    explicit TMCustomParamDef(TMParam* AParam) : FParam(AParam) {}
    TMCustomParamDef(const TMCustomParamDef&) = delete;
    TMCustomParamDef& operator=(const TMCustomParamDef&) = delete;

    TMParam* GetParam() const { return FParam; }
    // Makes this object the parameter's ParamDef, freeing the one it had; the
    // parameter owns it from now on. Nothing without a parameter.
    void AssignDefToParam();
    // Frees the ParamDef of every parameter of the list; nothing for null.
    static void ResetParamDefinitions(TMParams* AParams);
    // Frees the ParamDef of AParam alone.
    static void ResetParamDefinition(TMParam* AParam);

private:
    TMParam* FParam;
};

// A link's data buffer of one parameter; owned by the parameter once attached.
class TMCustomParamBuf : public TObject {
    BRL_CLASS(TMCustomParamBuf, TObject)
    explicit TMCustomParamBuf(TMParam* AParam) : FParam(AParam) {}
    TMCustomParamBuf(const TMCustomParamBuf&) = delete;
    TMCustomParamBuf& operator=(const TMCustomParamBuf&) = delete;

    TMParam* GetParam() const { return FParam; }
    void AssignBufToParam();
    static void ResetParamBuffers(TMParams* AParams);
    // Frees the ParamBuf of AParam alone.
    static void ResetParamBuffer(TMParam* AParam);

private:
    TMParam* FParam;
};

class TMParam : public TCollectionItem {
    BRL_CLASS(TMParam, TCollectionItem)
    explicit TMParam(TCollection* ACollection);
    ~TMParam() override;

    TMParams* GetParams() const;

    // --- Name --------------------------------------------------------------
    const AnsiString& GetName() const { return FName; }
    // Trimmed and validated (EMDataError 381, 382); EMDataError 383 when
    // another parameter of the list bears it (case ignored). A TypeField that
    // followed the old name follows the new one.
    void SetName(const AnsiString& AName);
    bool HasName(const AnsiString& AName) const { return IsTheSameName(FName, AName); }
    // False when either trimmed text is empty; else equal ignoring case.
    static bool IsTheSameName(const AnsiString& A, const AnsiString& B);
    static bool IsFirstNameChar(char C);    // ASCII letter or "_"
    static bool IsAnotherNameChar(char C);  // ASCII letter, digit or "_"
    // The trimmed name; EMDataError 381 for a character outside the name set,
    // 382 for a leading digit. The empty name is valid.
    static AnsiString ValidateName(const AnsiString& AName);
    AnsiString GetDisplayName() const override;
    AnsiString GetNamePath() const override;

    // --- Settings ----------------------------------------------------------------
    TMFieldType GetDataType() const { return FDataType; }
    // Only changes which held value the getters prefer.
    void SetDataType(TMFieldType AType) { FDataType = AType; }
    TMParamOption GetParamOption() const { return FParamOption; }
    // mpoMacro stays mpoMacro; every other value is stored as mpoInput.
    void SetOption(TMParamOption AOption);
    TMParamLongDataOption GetLongDataOption() const { return FLongDataOption; }
    void SetLongDataOption(TMParamLongDataOption AOption);
    // The table and column whose database type the link gives the parameter.
    const AnsiString& GetTypeTable() const { return FTypeTable; }
    void SetTypeTable(const AnsiString& AText);  // stored trimmed
    const AnsiString& GetTypeField() const { return FTypeField; }
    // Stored trimmed. A parameter without a name takes one made of the column
    // name (plain Latin letters, name characters only, "_" before a leading
    // digit) unless the list already has it.
    void SetTypeField(const AnsiString& AText);
    // Goes to the driver as a text whatever the column it meets, and no type
    // table or field is asked for: the engine reads the value as it reads
    // the same text written as a literal (psqlODBC sends such a text with no
    // type; SQLite applies the column's affinity to it).
    bool GetBoundAsText() const { return FBoundAsText; }
    void SetBoundAsText(bool AValue);
    // The dataset whose field of this parameter's name supplies the value at
    // execution, in place of the one the statement's owner gives.
    TMCustomDataSet* GetValueDataSet() const { return FValueDataSet; }
    void SetValueDataSet(TMCustomDataSet* ADataSet);

    // --- Value ----------------------------------------------------------------------
    bool GetIsNull() const { return FIsNull; }
    // Makes a macro an input; the held values are kept but not read.
    void SetNull();
    // The macro text: the text slot, or GetAsString when it holds none.
    AnsiString GetText() const;
    // Sets the text slot alone, DataType mftString; option and null flag stay.
    void SetText(const AnsiString& AText);

    // EMDataError 351 (integer), 353 (float, extended), 372 (date-time) when
    // a text does not convert, and 351 for a number outside the integer range.
    AnsiString GetAsString() const;
    int GetAsInteger() const;
    double GetAsFloat() const;
    long double GetAsExtended() const;
    TDateTime GetAsDateTime() const;
    // Ignored for a long-data parameter. A macro becomes an input, the null
    // flag is cleared, the value's slot becomes the only valid one.
    void SetAsString(const AnsiString& AValue);
    void SetAsInteger(int AValue);
    void SetAsFloat(double AValue);
    void SetAsExtended(long double AValue);
    void SetAsDateTime(TDateTime AValue);

    // 0 when null or not a long-data parameter.
    int GetLongDataLength() const;
    // Ignored unless a long-data parameter; makes a macro an input, clears
    // the null flag; a negative length is stored as 0.
    void SetLongDataLength(int ALength);

    // --- What a link attaches ---------------------------------------------------
    TMCustomParamDef* GetParamDef() const { return FParamDef.get(); }
    TMCustomParamBuf* GetParamBuf() const { return FParamBuf.get(); }
    // The field bound by TMParams::BindParamsWithValueFields; not owned.
    TMField* GetValueField() const { return FValueField; }
    void SetValueField(TMField* AField) { FValueField = AField; }

    // From another TMParam: type, null flag, held values, long-data length,
    // option, long-data option, type table and column, value dataset; the
    // name only when no parameter of the list bears it already (else the
    // name becomes empty). What a link attached is not copied.
    void Assign(const TPersistent* Source) override;

private:
    friend class TMCustomParamDef;
    friend class TMCustomParamBuf;
    friend class TMParams;

    // SetName for a valid name the list is known not to hold yet: the list
    // has checked it against all its names at once.
    void SetNewName(const AnsiString& AName);

    // Every held value, each with its valid flag. The getters fill the slot
    // they convert into, so the slots change under const access.
    struct TSlots {
        AnsiString Text;
        int Integer = 0;
        long double Extended = 0;  // float values too
        TDateTime DateTime = 0;
        bool TextValid = false;
        bool IntegerValid = false;
        bool ExtendedValid = false;
        bool DateTimeValid = false;
    };

    // The source slot of a conversion into something other than text.
    enum TSource { srcNone, srcText, srcInteger, srcExtended, srcDateTime };
    TSource ValueSource() const;
    TSource StringSource() const;
    bool ReadsDefault() const;
    // Before a typed setter: false for a long-data parameter; else the
    // parameter becomes a non-null input with no valid slot.
    bool BeginTypedSet();
    void InvalidateSlots();
    [[noreturn]] void ConversionError(int ANumber, const Exception* ACause) const;
    void Changed() { TCollectionItem::Changed(false); }
    // A setting whose change the collection is not told of, or an attached
    // definition or buffer: counted by the list (TMParams::GetLayoutVersion,
    // GetBufferVersion) even inside an update block.
    void LayoutChanged() const;
    void BuffersChanged() const;

    AnsiString FName;
    TMFieldType FDataType = mftString;
    TMParamOption FParamOption = mpoMacro;
    TMParamLongDataOption FLongDataOption = plongdataNone;
    AnsiString FTypeTable;
    AnsiString FTypeField;
    bool FBoundAsText = false;
    TMCustomDataSet* FValueDataSet = nullptr;

    bool FIsNull = true;
    mutable TSlots FSlots;
    int FLongDataLength = 0;

    std::unique_ptr<TMCustomParamDef> FParamDef;
    std::unique_ptr<TMCustomParamBuf> FParamBuf;
    TMField* FValueField = nullptr;
};
