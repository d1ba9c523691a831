/*
 * Keeps the one dialer the whole process uses: the installed object if there is one, otherwise a
 * built-in dialer that is chosen on first need and then kept. A lookup and a replacement take the
 * same mutex, so neither sees the other half done.
 */
#include "exchange/net/TKLVLaczeDodzwaniane.h"

#include <mutex>

#include "exchange/net/TKLVLaczePppd.h"

namespace {

class TBrakDialera : public IKLVLaczeDodzwaniane {
public:
    int IloscAktywnych() override { return 0; }
    long Wybierz(const AnsiString&, const AnsiString&, const AnsiString&, const AnsiString&,
                 AnsiString& Opis) override {
        Opis = Ansi(" W tym systemie nie ma programu do połączeń dodzwanianych. ");
        return 0;
    }
    bool Stan(long, TStan& Stan) override {
        Stan = stRozlaczono;
        return true;
    }
    bool Rozlacz(long) override { return true; }
};

std::mutex Blokada;
std::shared_ptr<IKLVLaczeDodzwaniane> Zainstalowane;

// pppd when the system has it, else the answer that there is no dialer.
std::shared_ptr<IKLVLaczeDodzwaniane> Wbudowane() {
    // A local static, so the search for pppd runs once; a pppd installed later is noticed only
    // after a restart.
    static const std::shared_ptr<IKLVLaczeDodzwaniane> Systemowe = []() -> std::shared_ptr<IKLVLaczeDodzwaniane> {
        const std::string pppd = TKLVLaczePppd::ZnajdzPppd();
        if (pppd.empty()) return std::make_shared<TBrakDialera>();
        return std::make_shared<TKLVLaczePppd>(pppd);
    }();
    return Systemowe;
}

}  // namespace

IKLVLaczeDodzwaniane& IKLVLaczeDodzwaniane::Biezace() {
    std::lock_guard<std::mutex> straz(Blokada);
    return Zainstalowane ? *Zainstalowane : *Wbudowane();
}

std::shared_ptr<IKLVLaczeDodzwaniane> IKLVLaczeDodzwaniane::Ustaw(std::shared_ptr<IKLVLaczeDodzwaniane> Lacze) {
    std::lock_guard<std::mutex> straz(Blokada);
    // Wbudowane stands in when nothing was installed, so the caller gets a dialer it can hand back
    // later.
    auto poprzednie = Zainstalowane ? Zainstalowane : Wbudowane();
    Zainstalowane = std::move(Lacze);
    return poprzednie;
}
