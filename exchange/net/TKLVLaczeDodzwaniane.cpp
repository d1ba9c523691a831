#include "exchange/net/TKLVLaczeDodzwaniane.h"

#include <mutex>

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

std::shared_ptr<IKLVLaczeDodzwaniane> Wbudowane() {
    static const std::shared_ptr<IKLVLaczeDodzwaniane> Brak = std::make_shared<TBrakDialera>();
    return Brak;
}

}  // namespace

IKLVLaczeDodzwaniane& IKLVLaczeDodzwaniane::Biezace() {
    std::lock_guard<std::mutex> straz(Blokada);
    return Zainstalowane ? *Zainstalowane : *Wbudowane();
}

std::shared_ptr<IKLVLaczeDodzwaniane> IKLVLaczeDodzwaniane::Ustaw(std::shared_ptr<IKLVLaczeDodzwaniane> Lacze) {
    std::lock_guard<std::mutex> straz(Blokada);
    auto poprzednie = Zainstalowane ? Zainstalowane : Wbudowane();
    Zainstalowane = std::move(Lacze);
    return poprzednie;
}
