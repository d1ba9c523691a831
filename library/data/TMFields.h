#pragma once
// The field list of one dataset: lookups by index, by name and by dataset
// column index, and the binding of result columns to fields when a query
// opens. Created and freed by its dataset; freeing it frees its fields.

#include <memory>
#include <vector>

#include "library/data/FieldNameIndex.h"
#include "library/data/TMField.h"
#include "library/foundation/TMFieldType.h"
#include "platform/TCollection.h"
#include "platform/Text.h"

class TMCustomDataSet;

class TMFields : public TCollection {
    BRL_CLASS(TMFields, TCollection)
    // AOwner may be null: a list that belongs to no dataset.
    explicit TMFields(TMCustomDataSet* AOwner);
    ~TMFields() override;

    TMCustomDataSet* GetDataSet() const { return FDataSet; }

    // EMDataError 336 outside 0 .. Count() - 1.
    TMField* GetFields(int Index) const;
    // Copies AField's definition into the field at Index.
    void SetFields(int Index, const TMField* AField);
    TMField* Add();  // 335 when no field was added

    TMField* Find(const AnsiString& AName) const;    // null when absent
    TMField* ByName(const AnsiString& AName) const;  // 337 when absent
    TMField* ByDSIndex(int Index) const;             // 338 when absent

    // Offers one result column to the fields in one of the query's three
    // matching passes; true when the column got a field (an existing one or
    // one added for it).
    bool AssignDBField(const AnsiString& AName, TMFieldType AType, int Mode, int ColumnIndex);
    // Puts the added fields in ascending result column order; the declared
    // fields keep their order among themselves.
    void SortImportedDBFields();
    // Unbinds every field and takes the added ones off the list. An added
    // field that kept a new field's settings is kept aside, so that the next
    // open of a read with the same columns adds the same fields without
    // making them again; the others are freed.
    void ResetDSIndexes(bool ClearColumnNames);
    // Frees the fields kept aside that the open just made did not take.
    void DropSpareFields();

    // A read opened again with the columns of its last open binds them as
    // that open did, without offering each one to the fields again:
    // RememberBinding after the passes of an open of AColumns columns;
    // at the next open, CanBindAsRemembered tells whether the fields are
    // still those the binding was made with (the same declared fields of
    // the same names, and exactly its added fields kept aside, unrenamed),
    // RememberedColumn the name and type each column then had, and
    // BindAsRemembered binds the columns so.
    void RememberBinding(int AColumns);
    bool CanBindAsRemembered(int AColumns) const;
    const AnsiString& RememberedColumnName(int AColumn) const {
        return FRemembered[static_cast<size_t>(AColumn)].Column;
    }
    TMFieldType RememberedColumnType(int AColumn) const { return FRemembered[static_cast<size_t>(AColumn)].Type; }
    void BindAsRemembered();
    int SpareFieldCount() const { return static_cast<int>(FSpares.size() - FNextSpare); }
    void SetDSIndexes();
    // mdiaFieldChange -1 to the dataset's interfaces.
    void RefreshAll();
    // A field joined, left or was renamed: the name lookup is built anew on
    // its next use.
    void NamesChanged() { FNames.Invalidate(); }
    // AField, which had no name, took one: the lookup takes it in place.
    void NameGiven(TMField* AField) { FNames.Named(AField, AField->GetFieldName()); }

private:
    void Bind(TMField* AField, const AnsiString& AName, TMFieldType AType, int ColumnIndex);
    bool AddImported(const AnsiString& AFieldName, const AnsiString& AColumnName, TMFieldType AType, int ColumnIndex);
    bool BindByName(const AnsiString& AValidName, const AnsiString& AColumnName, TMFieldType AType, int ColumnIndex);

    // The kept field of AFieldName when it is the next one kept aside, in
    // the order the fields were added; null otherwise.
    TMField* TakeSpare(const AnsiString& AFieldName);

    TMCustomDataSet* FDataSet;
    mutable TFieldNameIndex FNames;
    std::vector<std::unique_ptr<TMField>> FSpares;
    size_t FNextSpare = 0;

    // Per result column, the field that took it (an added one under the
    // name it was given); the fields are compared, never used, before they
    // are found on the list or among the spares again.
    struct TRememberedColumn {
        TMField* Field = nullptr;
        bool Added = false;
        AnsiString FieldName;
        AnsiString Column;
        TMFieldType Type = mftString;
    };
    std::vector<TRememberedColumn> FRemembered;
    // The declared fields as the binding found them, in their order.
    struct TRememberedField {
        TMField* Field = nullptr;
        AnsiString Name;
    };
    std::vector<TRememberedField> FRememberedDeclared;
    size_t FRememberedAdded = 0;
};
