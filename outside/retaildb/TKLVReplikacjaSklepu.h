#pragma once
// The retail network's replication between the head office and one shop, as
// far as web-shop orders go: the part of the retail product that carries an
// order to the shop that is to realise it, and the shop's realisation back.
// The exchange program only reads what it leaves: unbound shop copies to
// bind, their states to confirm, the realising documents' positions.
//
// The shop numbers its copy of a central document after the central id
// (SklepDokId = DokId). Its copy of an order comes unbound (SklepDok.DokId
// null): the exchange binds it by the shop order number or the web shop's
// order id, as it does with any shop's copy.
//
// A central order realised at the head office (its text 29 names the
// realising document) counts as realised by the shop: the shop's copy of
// the realising document comes back with every position linked to the
// order copy's position of the same number, and the order copy turns to
// state 4 (realised) with text 29 naming the realising copy.
//
// A shop's copy of a document names the shop's user, warehouse, cash desk
// and bank account, whose copies (and the account's bank's) come with it,
// and every position of the document, with a copy of each goods the shop
// had none of.
//
// One transaction per document; a failure leaves that document for the
// next pass and raises what the database session raised.
#include "platform/Text.h"

class TKLVBazaDanych;

class TKLVReplikacjaSklepu {
public:
    TKLVReplikacjaSklepu(TKLVBazaDanych* ABaza, int ASklepId);

    // Copies the central web-shop orders meant for the shop (DokSklep) that
    // it has no copy of yet, in state 0 (new), with their texts (but the
    // realising document's, 29) and their positions in the shop's goods
    // ids. Returns how many orders it copied.
    int PrzekazZamowienia();
    // Brings back the realisation of every order copy still before
    // realisation (states 0 to 3) whose central order has a realising
    // document. Returns how many orders it realised.
    int ZwrocRealizacje();

private:
    void SkopiujZamowienie(int ADokId);
    void ZwrocRealizacje(int ADokId, int ARealizujacyId);
    void SkopiujPozycje(int ADokId);
    void SkopiujTowaryDokumentu(int ADokId);
    void SkopiujRekordyDokumentu(int ADokId);

    TKLVBazaDanych* FBaza;
    int FSklepId;
};
