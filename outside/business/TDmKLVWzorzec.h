#pragma once
// Patterns and recipes: a recipe document holds one incoming position (the
// product) and outgoing positions (its components).
class TDmKLVDokument;

class TDmKLVWzorzec {
public:
    // A product position without a value takes the value of the component
    // positions, its unit price following from its quantity; a product that
    // has a value keeps it.
    static void UstawJesliTrzebaWartoscPozycjiPrzychodowejWgPozycjiRozchodowychDlaReceptury(TDmKLVDokument* ADokument);
};
