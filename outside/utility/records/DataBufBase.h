#pragma once
// The utility package's record buffer: a growing list of records of one
// kind that a derived buffer knows how to make and copy. The buffer keeps
// its own copies: a record handed to DodajRec stays the caller's, a record
// handed out by CzytajRecPtr stays the buffer's.
//
// A static library of its own, with no further dependencies, so that a
// plug-in can take it in without the rest of the utility package.

#include <memory>
#include <vector>

class DataRecBase {
public:
    DataRecBase() = default;
    DataRecBase(const DataRecBase&) = default;
    DataRecBase& operator=(const DataRecBase&) = default;
    virtual ~DataRecBase() = default;
};

class DataBufBase {
public:
    DataBufBase() = default;
    DataBufBase(const DataBufBase&) = delete;
    DataBufBase& operator=(const DataBufBase&) = delete;
    virtual ~DataBufBase();

    // Prepares the buffer for use; the base has nothing to prepare.
    virtual void PodstawBuf() {}
    // The derived buffer's own query; the base answers 0.
    virtual int Zapytaj() { return 0; }
    // Copies every field of `from` into `to` (records of the derived kind).
    virtual void KopiujRec(const DataRecBase& from, DataRecBase& to) = 0;
    // Sums the records into a total; the base sums nothing.
    virtual void Dosumuj() {}
    // A new empty record of the derived kind.
    virtual std::unique_ptr<DataRecBase> NowyRec() = 0;

    // Appends a copy of `record`, made with NowyRec and KopiujRec.
    void DodajRec(const DataRecBase* record);
    int PodajIlosc() const { return static_cast<int>(FRecords.size()); }
    // The stored record at a 0-based index; false and null outside the list.
    bool CzytajRecPtr(int index, DataRecBase*& record) const;
    // Removes and frees every record.
    void Czysc() { FRecords.clear(); }

private:
    std::vector<std::unique_ptr<DataRecBase>> FRecords;
};
