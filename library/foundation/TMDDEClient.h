#pragma once
// A DDE client: one conversation with a server program, chosen by service and
// topic name, carrying requests, pokes, commands and advise loops in text
// form. Every failure raises EMDDEError on the client side ("DDE/C/…") with
// the DDE error behind it.
//
// The component belongs to the thread that created it. Its transactions wait
// for their answers; advise data and the server's end of the conversation
// reach it while that thread runs DdeProcessMessages (platform/DdeTransport.h).

#include <functional>

#include "library/foundation/EMDDEError.h"
#include "library/foundation/EMDDEResult.h"
#include "platform/DdeTransport.h"
#include "platform/TComponent.h"
#include "platform/TPersistent.h"

class TList;
class TMDDEClient;

// Data of an advise loop came (DataReceived) or, for a loop started without
// data, the item changed (empty Data). Result starts as ddeResAck.
using TMDDEClientAdviseEvent = std::function<void(TMDDEClient* Sender, EMDDEResult& Result, const AnsiString& ItemName,
                                                  const AnsiString& Data, bool DataReceived)>;

class TMDDEClient : public TComponent {
    BRL_CLASS(TMDDEClient, TComponent)
    // A failed start of the DDE instance raises nothing here; connecting
    // reports it (301).
    explicit TMDDEClient(TComponent* AOwner);
    // Disconnects first (OnAfterConnectChange fires).
    ~TMDDEClient() override;

    bool GetConnected() const { return FConv != 0; }
    // Connecting: 301 when the DDE instance failed to start, 302 when no
    // conversation came about (no such server, refused, no answer). Setting
    // the state the client has does nothing. OnAfterConnectChange fires after
    // every change.
    void SetConnected(bool Value);

    // Read trimmed of blanks and control characters; stored as given. 303
    // while connected, the old name kept.
    AnsiString GetServiceName() const;
    void SetServiceName(const AnsiString& Value);
    AnsiString GetTopicName() const;
    void SetTopicName(const AnsiString& Value);
    // Milliseconds; read clamped to 100 … 60000, stored as given. 3000 until
    // set.
    int GetTimeout() const;
    void SetTimeout(int Value) { FTimeout = Value; }

    // The transactions; each raises 304 while not connected and on failure
    // 305 (request), 306 (execute), 307 (poke), 308 (advise start) or 309
    // (advise stop) with the DDE error and the item name (for Execute the
    // command). A failure that means the conversation is gone disconnects
    // the client first. Texts travel up to their first zero character.
    AnsiString Request(const AnsiString& ItemName);
    void Execute(const AnsiString& Command);
    void Poke(const AnsiString& Data, const AnsiString& ItemName);
    // AckReq: the server sends the next data only after OnAdvise answered the
    // previous; DataReq false: the server only tells that the item changed.
    void StartAdviseLoop(const AnsiString& ItemName, bool AckReq, bool DataReq);
    void StopAdviseLoop(const AnsiString& ItemName);

    // Starts a server program from its command line without waiting for it;
    // whether it started is not reported.
    static void RunServer(const AnsiString& CommandLine);

    // Disconnects when the DDE error means the conversation cannot go on.
    void DisconnectIfSerious(unsigned DdeError);
    // 301 with the start result of the DDE instance when it failed.
    void CheckInitialized();
    // The connected client of a conversation, or null.
    static TMDDEClient* Handle2Client(HCONV Conv);

    TMDDEClientAdviseEvent OnAdvise;
    TNotifyEvent OnAfterConnectChange;

protected:
    // Keeps the list of connected clients up to date.
    void SetHandle(HCONV Conv);

private:
    static TDdeAnswer Callback(const TDdeTransaction& Transaction);
    AnsiString Transact(int Number, TDdeTransactionType Type, unsigned Flags, const AnsiString& ItemName,
                        const AnsiString& Data, const AnsiString& ErrorItem);

    TDdeInstance FInstance;
    unsigned FInitResult;
    HCONV FConv = 0;
    AnsiString FServiceName;
    AnsiString FTopicName;
    int FTimeout = 3000;

    // The connected clients, for the callback; exists while one is connected.
    static TList* FClientList;
};
