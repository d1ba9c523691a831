#pragma once
// The realising documents whose mail has not gone yet: kept in a small text
// file beside the export's state file, so that a document whose mail failed
// is sent at a later run, also after the program was stopped or killed.
//
// One line a document, "DokId;SklepId;SklepDokId;DokIdRealizujacy;Proby;
// PierwszaProba;NastepnaProba;IdWiadomosci;Kopie" (the central order, its
// shop copy, the realising document, the tries so far, each counted before
// its message went, when the first of them was and when the next one may go
// as "yyyy-mm-dd hh:nn:ss" local time or empty, the Message-ID of a message
// that may have reached the server, noted before it went, or empty, and how
// many messages under that id may have reached it), under one heading line.
// A line of the first eight fields alone, as an earlier version wrote it,
// reads as one whose noted Message-ID went once; one of the first five, as
// older versions wrote it, as one with no times and no Message-ID. The file
// is replaced whole on each change (TAtomicFileWriter), so a crash leaves
// the old list or the new one. A byte-order mark before the first line reads
// as nothing. A line that does not read so is kept as it stands and written
// back with the list, so that no document is lost to a line someone may
// still mend by hand (a second line of a document listed already is not:
// the first one stands for it); a file that exists but cannot be read
// raises, so that it is never overwritten by a list that forgot its
// documents.
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/SysUtils.h"
#include "platform/Text.h"

// A time of the list as the file and the log write it.
AnsiString TekstCzasuPonowienia(TDateTime ACzas);

struct TKLVPonowienieEmail {
    int DokId = 0;
    int SklepId = 0;
    int SklepDokId = 0;
    int DokIdRealizujacy = 0;
    int Proby = 0;
    // 0: none.
    TDateTime PierwszaProba = 0;
    // 0: at the next run.
    TDateTime NastepnaProba = 0;
    std::string IdWiadomosci;
    // The messages under IdWiadomosci that may have reached the server: 0
    // when there is no id, 1 up to NajwiecejKopii (the last that may go)
    // when there is.
    int Kopie = 0;
    // No more messages than these ever go under one id, whatever kills
    // come between them.
    static constexpr int NajwiecejKopii = 2;
};

// A line of the file that is not a document's.
struct TKLVWierszPonowien {
    // Its number in the file as read, from 1.
    int Nr = 0;
    // As it stands, without its line end: the list's own bytes, valid while
    // the list lives and reads nothing anew.
    std::string_view Tekst;
};

class TKLVPonowieniaEmail {
public:
    explicit TKLVPonowieniaEmail(const AnsiString& APlik) : FPlik(APlik) {}
    // The kept lines point into the list's bytes.
    TKLVPonowieniaEmail(const TKLVPonowieniaEmail&) = delete;
    TKLVPonowieniaEmail& operator=(const TKLVPonowieniaEmail&) = delete;

    // The documents of the file; none when there is no file. Raises
    // Exception when the file is there but cannot be read.
    void Wczytaj();
    // Replaces the file with the list; raises Exception when it cannot.
    void Zapisz() const;

    // Adds the document unless it is listed already; true when added.
    bool Dodaj(const TKLVPonowienieEmail& AWpis);
    void Usun(int ADokId, int ADokIdRealizujacy) { FWpisy.erase({ADokId, ADokIdRealizujacy}); }

    // By the order's id and the realising document's, ascending.
    const std::map<std::pair<int, int>, TKLVPonowienieEmail>& Wpisy() const { return FWpisy; }
    TKLVPonowienieEmail* Znajdz(int ADokId, int ADokIdRealizujacy);
    const AnsiString& Plik() const { return FPlik; }
    // The lines kept as they stand, in their order in the file.
    const std::vector<TKLVWierszPonowien>& Nieodczytane() const { return FNieodczytane; }

private:
    AnsiString FPlik;
    std::map<std::pair<int, int>, TKLVPonowienieEmail> FWpisy;
    std::vector<TKLVWierszPonowien> FNieodczytane;
    // The file as read, once: a line that is no document's, however long,
    // is written back from here, never copied.
    std::string FTresc;
};
