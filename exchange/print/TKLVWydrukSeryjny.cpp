/*
 * Copies the printout's options into the series record and back, field by field. Both functions
 * must list the same options: one missing from either would not carry over to the next document.
 */
#include "exchange/print/TKLVWydrukSeryjny.h"

#include "exchange/print/TDmKLVWydrukDok.h"

// Marks the record stored even when APlikProjektu is empty, so a cancelled choice is remembered
// too. Seria and Uzyte are left alone.
void ZapiszUstawieniaSeryjne(TKLVWydrukSeryjny& ARekord, bool APowtarzaj, const TDmKLVWydrukDok& AWydruk,
                             const AnsiString& APlikProjektu) {
    ARekord.Zapisane = true;
    ARekord.Powtarzaj = APowtarzaj;
    ARekord.DrukBezPodgladu = AWydruk.FDrukBezPodgladu;
    ARekord.OrientacjaUstalona = AWydruk.FOrientacjaUstalona;
    ARekord.Poziomo = AWydruk.FPoziomo;
    ARekord.Marginesy = AWydruk.FMarginesy;
    ARekord.FormularzLewy = AWydruk.FFormularzLewy;
    ARekord.FormularzGorny = AWydruk.FFormularzGorny;
    ARekord.PoziomCennika = AWydruk.FPoziomCennika;
    ARekord.TylkoRoznice = AWydruk.FTylkoRoznice;
    ARekord.RozniceRemanentu = AWydruk.FRozniceRemanentu;
    ARekord.TylkoNiezerowe = AWydruk.FTylkoNiezerowe;
    ARekord.Duplikat = AWydruk.FDuplikat;
    ARekord.PlikProjektu = APlikProjektu;
}

// Does not look at Zapisane: a record never stored would overwrite the printout's options with its
// defaults, such as margins of -1.
void PrzywrocUstawieniaSeryjne(const TKLVWydrukSeryjny& ARekord, TDmKLVWydrukDok& AWydruk) {
    AWydruk.FDrukBezPodgladu = ARekord.DrukBezPodgladu;
    AWydruk.FOrientacjaUstalona = ARekord.OrientacjaUstalona;
    AWydruk.FPoziomo = ARekord.Poziomo;
    AWydruk.FMarginesy = ARekord.Marginesy;
    AWydruk.FFormularzLewy = ARekord.FormularzLewy;
    AWydruk.FFormularzGorny = ARekord.FormularzGorny;
    AWydruk.FPoziomCennika = ARekord.PoziomCennika;
    AWydruk.FTylkoRoznice = ARekord.TylkoRoznice;
    AWydruk.FRozniceRemanentu = ARekord.RozniceRemanentu;
    AWydruk.FTylkoNiezerowe = ARekord.TylkoNiezerowe;
    AWydruk.FDuplikat = ARekord.Duplikat;
}
