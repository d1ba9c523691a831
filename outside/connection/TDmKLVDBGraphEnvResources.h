#pragma once
// What the database package's window side tells a modal dialog: whether an
// automatic logout is in progress, the wait until the application is
// restored before a modal form shows, and the list of modal forms a logout
// closes. The package itself fills the hooks; unset, nothing waits, no
// logout is in progress and the registration is a no-op. Only plain types
// here: the server side links this package and must stay window-free.
#include <functional>

struct TKLVOknoModalne {
    // Whether the form may be closed now, and closing it (true: closed).
    std::function<bool()> CzyMoznaZamknac;
    std::function<bool()> Zamknij;
    // Whether the form is the active form, and whether it or a parent is
    // the foreground window.
    std::function<void(bool& AAktywny, bool& ANaWierzchu)> Stan;
    std::function<void()> NaWierzch;
};

class TDmKLVDBGraphEnvResources {
public:
    static bool AutoLogoutInProgress() { return Hooks().LogoutTrwa && Hooks().LogoutTrwa(); }
    // False when the form must not show; ACzyMoznaPokazac is asked once the
    // application is restored.
    static bool WaitForAppRestoreBeforeShowingModalForm(const std::function<bool()>& ACzyMoznaPokazac) {
        if (Hooks().Czekaj) return Hooks().Czekaj(ACzyMoznaPokazac);
        return ACzyMoznaPokazac();
    }
    static void OnModalFormShow(const void* AForm, const TKLVOknoModalne& AOkno) {
        if (Hooks().Pokazane) Hooks().Pokazane(AForm, AOkno);
    }
    static void OnModalFormHide(const void* AForm) {
        if (Hooks().Ukryte) Hooks().Ukryte(AForm);
    }

    // The window resources the retail windows share, made when a main
    // window starts and released when it ends. Counted, so a second main
    // window beside the first keeps them until both have ended; a release
    // without a creation does nothing.
    static void CreateGlobalResources() { ++Hooks().Zasoby; }
    static void DestroyGlobalResources() {
        if (Hooks().Zasoby > 0) --Hooks().Zasoby;
    }
    static int GlobalResources() { return Hooks().Zasoby; }

    struct THooks {
        std::function<bool()> LogoutTrwa;
        std::function<bool(const std::function<bool()>&)> Czekaj;
        std::function<void(const void*, const TKLVOknoModalne&)> Pokazane;
        std::function<void(const void*)> Ukryte;
        int Zasoby = 0;
    };
    static THooks& Hooks() {
        static THooks hooks;
        return hooks;
    }
};
