#include "outside/business/TDmKLVKategoria.h"

#include "outside/business/TDmKLVListaElementow.h"

namespace {

class TListaParametrowKategorii : public TDmKLVListaElementow {
public:
    TListaParametrowKategorii(TDmKLVWDWykazy* AWykazy) : TDmKLVListaElementow(nullptr, AWykazy, false) {}
    int KatId = -1;

protected:
    AnsiString Zapytanie() const override {
        return "select ParamId, '' as Opis, WartDom from KategoriaParametr where KatId = " + IntToStr(KatId);
    }
    AnsiString DomyslneSortowanie() const override { return "Kolejnosc"; }
};

}  // namespace

TDmKLVKategoria::TDmKLVKategoria(TComponent* AOwner, TDmKLVWDWykazy* AWykazy)
    : TDmKLVElement(AOwner, AWykazy), FParametry(std::make_unique<TListaParametrowKategorii>(AWykazy)) {}

TDmKLVKategoria::~TDmKLVKategoria() = default;

void TDmKLVKategoria::Odczytaj(int AId) {
    TDmKLVElement::Odczytaj(AId);
    auto* list = static_cast<TListaParametrowKategorii*>(FParametry.get());
    list->KatId = AId;
    list->WczytajZBazy();
}
