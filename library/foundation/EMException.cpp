#include "library/foundation/EMException.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <utility>
#include <vector>

#include "library/foundation/EMCatalogue.h"
#include "library/foundation/EMClassicException.h"
#include "library/foundation/EMMaskEditError.h"
#include "library/foundation/EMRegistryError.h"

int EMException::Language = 0;

namespace {

// Created on first use with the default translator in it, which is what the
// library's start-up would register; destroyed with the library.
std::vector<TMExceptionTranslator>& Translators() {
    static std::vector<TMExceptionTranslator> list{&EMException::DefaultTranslator};
    return list;
}

std::string ForConsole(const AnsiString& text) {
    std::string utf8 = AnsiToUtf8(text);
    std::erase(utf8, '\r');
    return utf8;
}

void WriteTopic(const EMException& topic, bool first) {
    std::string out;
    if (!first) out += "###\n";
    out += ForConsole(topic.GetTitle()) + "\n";
    std::string message = Utf16ToUtf8(topic.GetMessage());
    std::erase(message, '\r');
    out += message + "\n";
    const AnsiString code = topic.GetCode();
    if (!code.empty()) out += "Code: " + ForConsole(code) + "\n";
    const AnsiString description = topic.GetDescription();
    if (!description.empty()) out += ForConsole(description) + "\n";
    std::fputs(out.c_str(), stderr);
}

// The built-in presenter, for programs without a window: the whole chain on
// stderr. Like the error window, it shows nothing for an aborted operation.
void PresentOnStderr(const Exception* e) {
    const std::unique_ptr<EMException> shown = EMException::ToEMException(e);
    if (shown->GetAborted()) return;
    for (int i = 0; i < shown->GetTopicCount(); ++i) WriteTopic(*shown->GetTopics(i), i == 0);
    std::fflush(stderr);
}

// Any thread may show an exception while another installs a presenter.
struct TPresenterSlot {
    std::mutex Mutex;
    TMExceptionPresenter Presenter = PresentOnStderr;
};

TPresenterSlot& PresenterSlot() {
    static TPresenterSlot slot;
    return slot;
}

}  // namespace

EMException::EMException(const Exception* cause) {
    if (cause) FCause = ToEMException(cause);
    AfterConstruction();
}

EMException::EMException(const EMException& other)
    : Exception(other), FAborted(other.FAborted), FCause(other.FCause ? CopyOf(*other.FCause) : nullptr) {}

EMException& EMException::operator=(const EMException& other) {
    if (this == &other) return *this;
    std::unique_ptr<EMException> cause = other.FCause ? CopyOf(*other.FCause) : nullptr;
    Exception::operator=(other);
    FAborted = other.FAborted;
    FCause = std::move(cause);
    return *this;
}

EMException::~EMException() = default;

int EMException::BrlIcon() const { return IconError; }

AnsiString EMException::BrlTitle() const {
    switch (BrlIcon()) {
        case IconWarning:
        case IconQuestion: return EMLanguageText("Warning", "Uwaga");
        case IconInformation: return EMLanguageText("Information", "Informacja");
        default: return EMLanguageText("Error", "Wystąpił błąd");
    }
}

AnsiString EMException::BrlCode() const { return AnsiString(); }

AnsiString EMException::BrlMessage() const {
    if (FAborted) return EMLanguageText("Operation aborted", "Operacja została przerwana");
    return EMLanguageText("Unknown exception", "Nieznany wyjątek");
}

AnsiString EMException::BrlDescription() const { return AnsiString(); }

std::unique_ptr<EMException> EMException::Clone() const { return std::make_unique<EMException>(); }

void EMException::Assign(const EMException& source) {
    // Everything is read from the source before the old chain goes: the
    // source may be a link of that chain.
    std::unique_ptr<EMException> cause = source.FCause ? CopyOf(*source.FCause) : nullptr;
    UnicodeString message = source.GetMessage();
    const bool aborted = source.FAborted;
    FCause = std::move(cause);
    SetMessage(std::move(message));
    FAborted = aborted;
}

int EMException::GetTopicCount() const { return FCause ? 1 + FCause->GetTopicCount() : 1; }

const EMException* EMException::GetTopics(int index) const {
    const EMException* topic = this;
    for (; topic && index > 0; --index) topic = topic->FCause.get();
    return index == 0 ? topic : nullptr;
}

void EMException::AfterConstruction() {
    const AnsiString code = GetCode();
    const AnsiString message = BrlMessage();
    SetMessage(AnsiToUnicode(code.empty() ? message : "[" + code + "] " + message));
}

std::unique_ptr<EMException> EMException::CopyOf(const EMException& source) {
    std::unique_ptr<EMException> copy = source.Clone();
    copy->Assign(source);
    return copy;
}

std::unique_ptr<EMException> EMException::ToEMException(const Exception* e) {
    if (e && e->InheritsFrom("EMException")) {
        if (const auto* member = dynamic_cast<const EMException*>(e)) return CopyOf(*member);
    }
    if (e) {
        for (TMExceptionTranslator translator : Translators())
            if (std::unique_ptr<EMException> translated = translator(*e)) return translated;
    }
    auto plain = std::make_unique<EMException>();
    if (!e) return plain;
    // The message was built before the flag is set: it reads "Unknown
    // exception" even for an abort, while BrlMessage now says "aborted".
    plain->FAborted = e->ClassNameIs("EAbort");
    plain->SetMessage(plain->GetMessage() + u"\r\n" + e->GetMessage());
    return plain;
}

void EMException::RegisterExceptionTranslator(TMExceptionTranslator translator) {
    if (!translator) return;
    std::vector<TMExceptionTranslator>& list = Translators();
    if (std::find(list.begin(), list.end(), translator) != list.end()) return;
    list.insert(list.begin(), translator);
}

void EMException::UnregisterExceptionTranslator(TMExceptionTranslator translator) {
    std::erase(Translators(), translator);
}

void EMException::UnregisterAllExceptionTranslators() { Translators().clear(); }

std::unique_ptr<EMException> EMException::DefaultTranslator(const Exception& e) {
    if (e.InheritsFrom("EAbort")) return nullptr;
    if (e.InheritsFrom("EDBEditError")) return std::make_unique<EMMaskEditError>();
    if (e.InheritsFrom("ERegistryException")) return std::make_unique<EMRegistryError>(e.GetAnsiMessage());
    return std::make_unique<EMClassicException>(&e);
}

void EMException::ShowExceptionNow(const Exception* e) {
    try {
        // A copy, taken under the lock and called outside it: the presenter
        // may install another one while it runs.
        TMExceptionPresenter presenter;
        {
            std::lock_guard lock(PresenterSlot().Mutex);
            presenter = PresenterSlot().Presenter;
        }
        if (presenter) presenter(e);
    } catch (...) {
        // Showing an error never raises to the code that reports it.
    }
}

void EMException::ShowNow() const { ShowExceptionNow(this); }

TMExceptionPresenter EMException::SetExceptionPresenter(TMExceptionPresenter presenter) {
    TMExceptionPresenter replacement = presenter ? std::move(presenter) : TMExceptionPresenter(PresentOnStderr);
    std::lock_guard lock(PresenterSlot().Mutex);
    return std::exchange(PresenterSlot().Presenter, std::move(replacement));
}
