#pragma once
// The shop's own address data as the shop-data list group carries it. The
// exporter keeps one current and one sent copy; its change test compares
// every field.
#include <string>

struct DaneSklepu {
    std::string nazwa1;
    std::string ulica;
    std::string nazwa_ulicy;
    std::string nr_domu;
    std::string nr_lokalu;
    std::string wojewodztwo;
    std::string powiat;
    std::string gmina;
    std::string poczta;
    std::string kod_kraju;
    std::string nazwa_kraju;
    std::string kod_pocztowy;
    std::string miasto;
    std::string email;
    std::string telefon;
    std::string fax;
    std::string bank1;
    std::string konto1;
    std::string nip;
    int nr_sklepu = -1;
    std::string nr_seryjny;

    bool operator==(const DaneSklepu&) const = default;
};
