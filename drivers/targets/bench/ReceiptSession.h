#pragma once
// A session of one driver on a simulator of the thermal family's kind (a
// pseudo-terminal on its own port name, or TCP), ready for 20-line
// receipts, and the interleaved rounds of two such sessions: what the
// receipt benches share.
#include <string>
#include <vector>

#include "drivers/targets/tests/ThermalSimSupport.h"
#include "library/data/bench/BenchRounds.h"
#include "library/foundation/TMSerialPort.h"
#include "outside/host/TKLVDriverHost.h"

struct TReceiptSession {
    driver_test::TThermalSim Sim;
    TKLVDriverHost Host;
    std::string Port;  // empty on TCP
    void* Session = nullptr;

    TReceiptSession(const std::string& driver, const std::vector<std::string>& simOptions, const std::string& port,
                    const std::string& simulator = "klvsim-thermal", bool tcp = false, int hostValue = 1)
        : Sim(simOptions, simulator), Host(driver_test::PluginPath(driver)), Port(tcp ? "" : port) {
        if (tcp) {
            Host.SetSettings({{"MediumDF", "TCP/IP"},
                              {"EthernetIP", "127.0.0.1"},
                              {"EthernetPort", Sim.Path.substr(Sim.Path.rfind(':') + 1)}});
        } else {
            TMSerialPort::SetPortPath(Port, Sim.Path);
            Host.SetSettings({{"PortDF", Port}});
        }
        Host.SetCashier(1, "Anna", 0);
        Host.SetRates({1, 1, 1, 1, 0, 0, 0}, {2300, 800, 500, 0, 0, 0, 0});
        // Two sessions open at once register different host values.
        Host.RejestrujBiblioteke(hostValue);
        Host.RejestrujCallbacks();
        Session = Host.DFOtworzSesje(1);
    }
    ~TReceiptSession() {
        if (Session) Host.DFZamknijSesje(Session);
        if (!Port.empty()) TMSerialPort::SetPortPath(Port, "");
    }
    TReceiptSession(const TReceiptSession&) = delete;
    TReceiptSession& operator=(const TReceiptSession&) = delete;

    bool Receipt() {
        int ok = Host.DFRozpoczecieTransakcji(Session);
        for (int line = 0; line < 20; ++line) {
            const std::string name = "Towar " + std::to_string(line);
            ok &= Host.DFSprzedazTowaru(Session, name.c_str(), "szt", line % 2 ? 2300 : 800, 1, 1.5L, 0);
        }
        ok &= Host.DFZakonczenieTransakcji(Session, 30, 0, 0, 0, 1);
        return ok != 0;
    }
};

// Five receipts a round on each session, in interleaved rounds after a
// warm-up; the second session's ratio to the first. AOk turns false when a
// receipt failed.
inline TBenchSpread ReceiptsAgainst(const std::string& ATitle, const std::string& APeerName, TReceiptSession& APeer,
                                    const std::string& AName, TReceiptSession& ASession, bool& AOk) {
    constexpr int Receipts = 5;
    const std::vector<TBenchContender> contenders = {
        {APeerName, nullptr,
         [&] {
             for (int i = 0; i < Receipts; ++i) AOk = APeer.Receipt() && AOk;
         },
         nullptr},
        {AName, nullptr,
         [&] {
             for (int i = 0; i < Receipts; ++i) AOk = ASession.Receipt() && AOk;
         },
         nullptr},
    };
    std::vector<TBenchSpread> spreads;
    RunBenchRounds(ATitle, contenders, contenders[0].Name, 7, Receipts, true, "", nullptr, &spreads);
    return spreads[1];
}
