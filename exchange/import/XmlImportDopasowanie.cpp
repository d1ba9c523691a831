// Customer matching: whether the buyer of a new-customer order already
// exists, by the shop's customer code, the tax number and the e-mail
// address, against the caches of the run and the database's tax numbers.
#include "exchange/import/XmlImport.h"
#include "library/data/TKMQuery.h"
#include "library/data/TMField.h"
#include "library/foundation/TxTools.h"
#include "outside/business/TDmKLVWDWykazy.h"
#include "outside/connection/TKLVBazaDanych.h"

namespace {

AnsiString Cyfry(const AnsiString& Nip) { return TxTools(Nip).DelAnyOtherChar("0123456789"); }

// The same tax number: equal digits, ignoring the separators and a country
// prefix.
bool TenSamNIP(const AnsiString& A, const AnsiString& B) {
    const AnsiString a = Cyfry(A);
    return !a.empty() && a == Cyfry(B);
}

}  // namespace

int XmlImport::ZnajdzKontrahenta(const TQXmlNode* NowyKontrahent, bool Luzne) {
    if (!NowyKontrahent) return -1;
    const AnsiString kod = NowyKontrahent->getNodeValue("kod");
    const AnsiString nip = NowyKontrahent->getNodeValue("nip");
    const AnsiString email = NowyKontrahent->getNodeValue("email");
    TBrlSetOfIntegers kandydaci(100);
    if (!kod.empty() && KontrahenciDlaExId(kod, kandydaci)) {
        if (nip.empty() && email.empty()) return kandydaci.GetValues(kandydaci.GetCount() - 1);
        int pierwszy = -1;
        for (int i = kandydaci.GetCount() - 1; i >= 0; --i) {
            const int id = kandydaci.GetValues(i);
            const auto found = Kontrahenci.find(id);
            if (found == Kontrahenci.end()) continue;
            const XmlKontrahent& k = found->second;
            const bool pasuje =
                !nip.empty() ? TenSamNIP(k.NIP, nip) : k.NIP.empty() && TxTools(k.EMail).Compare(email, true) == 0;
            if (!pasuje) continue;
            if (k.Aktywny) return id;
            if (pierwszy < 0) pierwszy = id;
        }
        if (pierwszy > 0) return pierwszy;
    }
    if (Luzne) return ZnajdzPodobnegoKontrahenta(NowyKontrahent);
    if (nip.empty()) {
        if (email.empty()) return -1;
        const TIndeksKontrahentow& poEMail = KontrahenciPoEMail();
        const auto found = poEMail.find(AnsiLowerCase(email));
        if (found == poEMail.end()) return -1;
        int pierwszy = -1;
        for (auto it = found->second.rbegin(); it != found->second.rend(); ++it) {
            const auto k = Kontrahenci.find(*it);
            if (k == Kontrahenci.end() || !k->second.NIP.empty()) continue;
            if (k->second.Aktywny) return *it;
            if (pierwszy < 0) pierwszy = *it;
        }
        return pierwszy > 0 ? pierwszy : -1;
    }
    // The tax number in the database: as written, then by its digits.
    TKMQuery q(nullptr);
    Wykazy->BazaDanych->PowiazQuery(&q);
    q.SetForwardOnly(true);
    q.SetBoundedResult(true);
    q.GetSQL()->SetText("select max(KontrId) as KontrId from Kontrahent where NIP = " + TxTools(nip).ToDBField(-1) +
                        " or NIP = " + TxTools(Cyfry(nip)).ToDBField(-1));
    q.Open();
    if (q.GetEof() || q.FieldByName("KontrId")->GetIsNull()) return -1;
    return q.FieldByName("KontrId")->GetAsInteger();
}
