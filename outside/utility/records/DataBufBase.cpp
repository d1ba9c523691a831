/*
 * Fills a list with records cloned through the derived buffer's virtual calls and lends them out
 * by index.
 */
#include "outside/utility/records/DataBufBase.h"

DataBufBase::~DataBufBase() = default;

void DataBufBase::DodajRec(const DataRecBase* record) {
    if (!record) return;
    std::unique_ptr<DataRecBase> copy = NowyRec();
    // Filled before it joins the list, so a copy that throws adds nothing.
    KopiujRec(*record, *copy);
    FRecords.push_back(std::move(copy));
}

bool DataBufBase::CzytajRecPtr(int index, DataRecBase*& record) const {
    if (index < 0 || index >= PodajIlosc()) {
        record = nullptr;
        return false;
    }
    // Stays valid while the list grows, until Czysc or the buffer's destruction.
    record = FRecords[static_cast<size_t>(index)].get();
    return true;
}
