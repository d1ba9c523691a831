#pragma once
// A DDE server: registers one service name for the process and answers other
// programs' conversations and transactions through its events. Every failure
// raises EMDDEError on the server side ("DDE/S/…").
//
// The component belongs to the thread that created it; the events run on that
// thread while it runs DdeProcessMessages (platform/DdeTransport.h). Only the
// registered server of the process answers: an unregistered one refuses
// everything, also on conversations it opened while registered.

#include <atomic>
#include <functional>

#include "library/foundation/EMDDEError.h"
#include "library/foundation/EMDDEResult.h"
#include "platform/DdeTransport.h"
#include "platform/TComponent.h"

class TMDDEServer;

// Result starts false and accepts when set; Data starts empty.
using TMDDEServerConnectEvent = std::function<void(TMDDEServer* Sender, bool& Result, const AnsiString& TopicName)>;
using TMDDEServerAdvLoopEvent =
    std::function<void(TMDDEServer* Sender, bool& Result, const AnsiString& TopicName, const AnsiString& ItemName)>;
using TMDDEServerRequestEvent = std::function<void(TMDDEServer* Sender, bool& Result, AnsiString& Data,
                                                   const AnsiString& TopicName, const AnsiString& ItemName)>;
// Result starts as ddeResNotProcessed.
using TMDDEServerPokeEvent = std::function<void(TMDDEServer* Sender, EMDDEResult& Result, const AnsiString& TopicName,
                                                const AnsiString& ItemName, const AnsiString& Data)>;
using TMDDEServerExecuteEvent =
    std::function<void(TMDDEServer* Sender, EMDDEResult& Result, const AnsiString& TopicName, const AnsiString& Data)>;

class TMDDEServer : public TComponent {
    BRL_CLASS(TMDDEServer, TComponent)
    explicit TMDDEServer(TComponent* AOwner);
    // Unregisters first; open conversations end.
    ~TMDDEServer() override;

    bool GetRegistered() const { return FActiveServer == this; }
    // Registering: 301 when the DDE instance failed to start, 321 while
    // another server of the process is registered, 322 when the name cannot
    // be registered (another program serves it, DDE error BUSY). Setting the
    // state the server has does nothing.
    void SetRegistered(bool Value);

    // Read trimmed of blanks and control characters; 323 while registered.
    AnsiString GetServiceName() const;
    void SetServiceName(const AnsiString& Value);

    // The registered server of the process, or null.
    static TMDDEServer* ActiveServer() { return FActiveServer; }

    // Sends the item's fresh data (asked through OnRequest) to every client
    // with an advise loop on it in a conversation on the topic. 324 when not
    // registered, 325 when it fails.
    void PostAdvise(const AnsiString& TopicName, const AnsiString& ItemName);

    // 301 with the start result of the DDE instance when it failed.
    void CheckInitialized();

    TMDDEServerConnectEvent OnConnect;
    TMDDEServerAdvLoopEvent OnAdvLoopStart;
    TMDDEServerAdvLoopEvent OnAdvLoopStop;
    TMDDEServerRequestEvent OnRequest;
    TMDDEServerPokeEvent OnPoke;
    TMDDEServerExecuteEvent OnExecute;

private:
    TDdeAnswer Answer(const TDdeTransaction& Transaction);
    TDdeAnswer AnswerRequest(const TDdeTransaction& Transaction);

    TDdeInstance FInstance;
    unsigned FInitResult;
    AnsiString FServiceName;

    // One per process, though servers of different threads may register at
    // once: claimed under a lock, read without one.
    static std::atomic<TMDDEServer*> FActiveServer;
};
