#include "library/data/TMFields.h"

#include <algorithm>

#include "library/data/TMCustomDataSet.h"
#include "library/foundation/EMDataError.h"
#include "library/foundation/TxTools.h"
#include "platform/SysUtils.h"

TMFields::TMFields(TMCustomDataSet* AOwner) : TCollection(CollectionItemFactory<TMField>(), AOwner), FDataSet(AOwner) {
    // Name paths of the fields read "<dataset>.Fields.<field>".
    SetPropName("Fields");
}

TMFields::~TMFields() {
    // The fields go while this is still a field list, so each still finds
    // its dataset as it is freed.
    Clear();
    FSpares.clear();
}

TMField* TMFields::GetFields(int Index) const {
    if (Index < 0 || Index >= Count()) throw EMDataError(EMDataError::FieldIndexOutOfBounds, IntToStr(Index));
    return static_cast<TMField*>(Items(Index));
}

void TMFields::SetFields(int Index, const TMField* AField) { GetFields(Index)->Assign(AField); }

TMField* TMFields::Add() {
    auto* field = dynamic_cast<TMField*>(TCollection::Add());
    if (!field) throw EMDataError(EMDataError::FieldNotAdded, "");
    return field;
}

TMField* TMFields::Find(const AnsiString& AName) const { return FNames.Find(*this, AName); }

TMField* TMFields::ByName(const AnsiString& AName) const {
    TMField* field = Find(AName);
    if (!field) throw EMDataError(EMDataError::FieldNotFound, AName);
    return field;
}

TMField* TMFields::ByDSIndex(int Index) const {
    if (Index >= 0) {
        for (int i = 0; i < Count(); ++i) {
            auto* field = static_cast<TMField*>(Items(i));
            if (field->FDSIndex == Index) return field;
        }
    }
    throw EMDataError(EMDataError::FieldInternalIndexNotFound, IntToStr(Index));
}

// ---- Binding result columns ----

void TMFields::Bind(TMField* AField, const AnsiString& AName, TMFieldType AType, int ColumnIndex) {
    AField->FDBIndex = ColumnIndex;
    AField->FDBType = AType;
    AField->FDBColumnName = AName;
}

TMField* TMFields::TakeSpare(const AnsiString& AFieldName) {
    // Mostly the next one; after a column that came new or renamed, one
    // further on.
    size_t i = FNextSpare;
    while (i < FSpares.size() && FSpares[i]->FFieldName != AFieldName) ++i;
    if (i >= FSpares.size()) return nullptr;
    std::swap(FSpares[i], FSpares[FNextSpare]);
    TMField* field = FSpares[FNextSpare++].release();
    Adopt(field);
    NameGiven(field);
    return field;
}

void TMFields::DropSpareFields() {
    FSpares.clear();
    FNextSpare = 0;
}

bool TMFields::AddImported(const AnsiString& AFieldName, const AnsiString& AColumnName, TMFieldType AType,
                           int ColumnIndex) {
    TMField* field = TakeSpare(AFieldName);
    if (!field) {
        field = Add();
        try {
            // The name is valid as it stands (TMField::CreateValidName) and
            // the list was searched for it already.
            field->SetNewName(AFieldName);
        } catch (...) {
            delete field;
            throw;
        }
    }
    field->FDataType = AType;
    Bind(field, AColumnName, AType, ColumnIndex);
    field->FImported = true;
    return true;
}

// The first field of the valid name takes the column when it is unbound; a
// name nobody bears gets a new field.
bool TMFields::BindByName(const AnsiString& AValidName, const AnsiString& AColumnName, TMFieldType AType,
                          int ColumnIndex) {
    TMField* field = Find(AValidName);
    if (!field) return AddImported(AValidName, AColumnName, AType, ColumnIndex);
    if (field->FDBIndex >= 0) return false;
    Bind(field, AColumnName, AType, ColumnIndex);
    return true;
}

bool TMFields::AssignDBField(const AnsiString& AName, TMFieldType AType, int Mode, int ColumnIndex) {
    const AnsiString valid = TMField::CreateValidName(AName);
    if (Mode == 3) {
        // Namesakes: the first unbound field of the name, or of the name with
        // "_1", "_2" … appended, or a new field of the first free such name.
        for (int j = 0;; ++j) {
            const AnsiString candidate = j == 0 ? valid : valid + "_" + IntToStr(j);
            TMField* field = Find(candidate);
            if (!field) return AddImported(candidate, AName, AType, ColumnIndex);
            if (field->FDBIndex >= 0) continue;
            Bind(field, AName, AType, ColumnIndex);
            return true;
        }
    }
    if (Mode < 2) {
        // Names that are valid as they stand.
        if (valid != AName) return false;
    } else {
        // Names that only needed their Polish letters replaced.
        if (valid == AName || valid != TxTools(AName).NoPl()) return false;
    }
    return BindByName(valid, AName, AType, ColumnIndex);
}

void TMFields::SortImportedDBFields() {
    // Columns are mostly imported in their order already: one pass tells.
    int lastIndex = -1;
    bool sorted = true;
    for (int i = 0; i < Count() && sorted; ++i) {
        const TMField* field = GetFields(i);
        if (!field->FImported) continue;
        sorted = field->FDBIndex >= lastIndex;
        lastIndex = field->FDBIndex;
    }
    if (sorted) return;
    for (int i = 0; i < Count() - 1;) {
        const TMField* p = GetFields(i);
        TMField* smaller = nullptr;
        if (p->FImported) {
            for (int j = i + 1; j < Count() && !smaller; ++j) {
                TMField* q = GetFields(j);
                if (q->FImported && q->FDBIndex < p->FDBIndex) smaller = q;
            }
        }
        if (!smaller) {
            ++i;
            continue;
        }
        smaller->SetIndex(i);
    }
}

void TMFields::ResetDSIndexes(bool ClearColumnNames) {
    bool keptAside = false;
    // From the back: the added fields are the last ones, and each leaves
    // from where the list looks for it first.
    for (int i = Count() - 1; i >= 0; --i) {
        TMField* field = GetFields(i);
        field->FDSIndex = -1;
        if (field->FImported) {
            if (!field->HasNewFieldSettings()) {
                delete field;
                continue;
            }
            // The fields of an earlier close were not taken: these replace them.
            if (!keptAside) DropSpareFields();
            keptAside = true;
            FSpares.emplace_back(field);
            Extract(field);
            NamesChanged();
            field->FDBIndex = -1;
            field->FDBColumnName.clear();
            field->FImported = false;
            continue;
        }
        field->FDBIndex = -1;
        if (ClearColumnNames) field->FDBColumnName.clear();
    }
    // Kept aside in the order of the list.
    if (keptAside) std::reverse(FSpares.begin(), FSpares.end());
}

void TMFields::RememberBinding(int AColumns) {
    FRemembered.resize(static_cast<size_t>(std::max(AColumns, 0)));
    for (TRememberedColumn& column : FRemembered) column.Field = nullptr;
    FRememberedDeclared.clear();
    FRememberedAdded = 0;
    for (int i = 0; i < Count(); ++i) {
        TMField* field = GetFields(i);
        if (!field->FImported) FRememberedDeclared.push_back({field, field->FFieldName});
        if (field->FDBIndex < 0 || field->FDBIndex >= AColumns) continue;
        TRememberedColumn& column = FRemembered[static_cast<size_t>(field->FDBIndex)];
        column.Field = field;
        column.Added = field->FImported;
        column.FieldName = field->FFieldName;
        column.Column = field->FDBColumnName;
        column.Type = field->FDBType;
        if (field->FImported) ++FRememberedAdded;
    }
    // Every column has its field after the passes; a binding that left one
    // without is not repeated.
    for (const TRememberedColumn& column : FRemembered)
        if (!column.Field) {
            FRemembered.clear();
            return;
        }
}

bool TMFields::CanBindAsRemembered(int AColumns) const {
    if (AColumns <= 0 || FRemembered.size() != static_cast<size_t>(AColumns)) return false;
    if (Count() != static_cast<int>(FRememberedDeclared.size())) return false;
    for (int i = 0; i < Count(); ++i) {
        const auto* field = static_cast<const TMField*>(Items(i));
        const TRememberedField& declared = FRememberedDeclared[static_cast<size_t>(i)];
        if (field != declared.Field || field->FImported || field->FFieldName != declared.Name) return false;
    }
    // The added fields come back in column order, as the close kept them.
    if (FNextSpare != 0 || FSpares.size() != FRememberedAdded) return false;
    size_t spare = 0;
    for (const TRememberedColumn& column : FRemembered) {
        if (!column.Added) continue;
        const TMField* field = FSpares[spare++].get();
        if (field != column.Field || field->FFieldName != column.FieldName) return false;
    }
    return true;
}

void TMFields::BindAsRemembered() {
    for (size_t i = 0; i < FRemembered.size(); ++i) {
        const TRememberedColumn& column = FRemembered[i];
        TMField* field = column.Field;
        if (column.Added) {
            field = FSpares[FNextSpare++].release();
            Adopt(field);
            NameGiven(field);
            field->FDataType = column.Type;
            field->FImported = true;
        }
        Bind(field, column.Column, column.Type, static_cast<int>(i));
    }
    DropSpareFields();
}

void TMFields::SetDSIndexes() {
    for (int i = 0; i < Count(); ++i) GetFields(i)->FDSIndex = i;
}

void TMFields::RefreshAll() {
    if (FDataSet) FDataSet->NotifyInterfaces(mdiaFieldChange, -1);
}
