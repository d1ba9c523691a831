#pragma once
// A retail database for the fuzz targets that need one: SQLite, made by the
// demo generator in the memory folder (a few goods and customers, no
// orders), and a session connected to it the way the exchange program
// connects, through a connections file. A target that keeps one may make
// another under a second name, fresh, to check that what its inputs left in
// the kept one changes nothing.
//
// The generator runs once per process, into a pristine file that nothing
// connects to; each database is a copy of that file, as fresh as a new
// generation and a small part of its cost. The engine runs on the fuzz
// process's own allocator (FuzzEngineMemory.h), installed before that first
// connection.

#include <sql.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "fuzz/FuzzEngineMemory.h"
#include "fuzz/FuzzSupport.h"
#include "library/data/TKMQuery.h"
#include "library/data/TMField.h"
#include "library/data/TMFields.h"
#include "library/data/TMOdbcLink.h"
#include "outside/business/TDmKLVWDWykazy.h"
#include "outside/business/TKLVBiblioteki.h"
#include "outside/connection/TKLVBazaDanych.h"
#include "outside/connection/TKLVPolaczenia.h"
#include "outside/retaildb/TKLVDaneDemo.h"
#include "outside/retaildb/TKLVSchematBazy.h"

namespace fuzz {

struct TRetailDatabase {
    std::unique_ptr<TKLVBazaDanych> Baza;
    // Statements of the driver's own on Baza's connection, for a target
    // that reads (Raw) or writes (RawExec) a table without the data library
    // (declared after Baza, so they go first).
    struct TRawStatement {
        SQLHSTMT Handle = nullptr;
        // The text prepared on Handle, run again without a new parse.
        std::string Prepared;
        ~TRawStatement() {
            if (Handle) SQLFreeHandle(SQL_HANDLE_STMT, Handle);
        }
    } Raw, RawExec;
    std::unique_ptr<TKLVBiblioteki> Biblioteki;
    std::unique_ptr<TDmKLVWDWykazy> Wykazy;
    // The target's own reads by text, on Baza's link (declared after it, so
    // they go first).
    std::map<std::string, std::unique_ptr<TKMQuery>> Reads;

    // Both names are in the one connections file, so that either session
    // can connect again whichever was made last.
    static constexpr const char* KeptName = "fuzz";
    static constexpr const char* FreshName = "fuzz-fresh";

    explicit TRetailDatabase(const char* name = KeptName) {
        // A fresh one replaces the last fresh one.
        std::filesystem::copy_file(Pristine(), File(name), std::filesystem::copy_options::overwrite_existing);
        const std::string file = ScratchFolder() + "/polaczenia.ini";
        std::ofstream(file) << "[" << KeptName << "]\nSilnik=sqlite\nPlik=" << File(KeptName) << "\n[" << FreshName
                            << "]\nSilnik=sqlite\nPlik=" << File(FreshName) << "\n";
        setenv("KELVORA_POLACZENIA", file.c_str(), 1);
        Baza = std::make_unique<TKLVBazaDanych>(21, "1.0", 0);
        Baza->PolaczBezOkna(name, "", true);
        // A scratch database: syncing each commit to the disk would make
        // the targets run at the disk's pace, not the code's.
        Baza->ExecSQL("PRAGMA synchronous = OFF");
        Baza->ExecSQL("PRAGMA journal_mode = MEMORY");
        // Nothing else opens the file: the lock is taken once instead of
        // at every statement, with the file checks that go with it.
        Baza->ExecSQL("PRAGMA locking_mode = EXCLUSIVE");
        // A deleted row's bytes need not be overwritten in a scratch copy;
        // the engine's build here overwrites them unless told otherwise.
        Baza->ExecSQL("PRAGMA secure_delete = OFF");
        Biblioteki = std::make_unique<TKLVBiblioteki>(21);
        Wykazy = std::make_unique<TDmKLVWDWykazy>(nullptr, Biblioteki.get(), Baza.get(), nullptr);
        Wykazy->WczytajKonfiguracje();
    }

    static std::string File(const std::string& name) { return MemoryFolder() + "/" + name + ".sqlite"; }

    // The schema and the demo data, made on the first call.
    static const std::string& Pristine() {
        static const std::string file = [] {
            TEngineMemory::Install();
            TKLVPolaczenie connection;
            connection.Nazwa = "pristine";
            connection.Plik = File(connection.Nazwa);
            TMOdbcLink link(nullptr);
            const std::string connect = connection.ConnectString();
            link.OnGetConnectString = [connect](TMOdbcLink*, AnsiString& AConnect, const AnsiString&, const AnsiString&,
                                                const AnsiString&, TMOdbcConnectOption& AOption, SQLHWND&) {
                AConnect = connect;
                AOption = 0;
            };
            link.SetConnected(true);
            UtworzSchemat(&link, TKLVSilnik::Sqlite);
            TKLVLicznikiDemo counts;
            counts.Towary = 20;
            counts.Kontrahenci = 5;
            counts.Zamowienia = 0;
            WypelnijDanymiDemo(&link, TKLVSilnik::Sqlite, counts);
            // Closed, so that the file is whole without a journal beside it.
            link.SetConnected(false);
            return connection.Plik;
        }();
        return file;
    }

    // A forward-only read of the text, kept from one input to the next and
    // opened again: a new query each time costs its fields and their
    // definitions again.
    TKMQuery& Open(const std::string& sql) {
        std::unique_ptr<TKMQuery>& kept = Reads[sql];
        if (!kept) {
            kept = std::make_unique<TKMQuery>(nullptr);
            Baza->PowiazQuery(kept.get());
            kept->SetForwardOnly(true);
            kept->GetSQL()->SetText(sql);
        }
        kept->Close();
        kept->Open();
        return *kept;
    }

    // The first column of the first row.
    AnsiString One(const AnsiString& sql) {
        TKMQuery q(nullptr);
        Baza->PowiazQuery(&q);
        q.SetForwardOnly(true);
        q.GetSQL()->SetText(sql);
        q.Open();
        return q.GetEof() ? AnsiString() : q.GetFields()->GetFields(0)->GetAsString();
    }
};

}  // namespace fuzz
