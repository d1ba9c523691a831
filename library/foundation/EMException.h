#pragma once
// The root of the library's exception family. Every error of the family has a
// code, a title, a short message, a long description, an icon kind, an
// aborted flag and an optional cause, itself a family member, so that a chain
// of causes can be walked from the error a user sees down to its origin.
//
// Ownership and copying. Family errors are thrown by value and caught by
// reference. An error owns its cause exclusively (std::unique_ptr), so the
// whole chain goes with the head. The copy constructor and copy assignment
// deep-copy the chain, each link through Clone followed by Assign, so the
// exception mechanism may copy a thrown object as often as it likes and every
// cause is still released exactly once. Clone returns a new object that the
// caller owns, always as std::unique_ptr<EMException>.
//
// The visible message (the platform exception's message) is built once, in
// the language in force when the error is constructed, from the error's own
// virtual operations: "[code] message", or the message alone when the code is
// empty. It is never rebuilt afterwards; Assign copies it as it stands.
//
// Rule for every class of the family: each of its constructors ends with a
// call of AfterConstruction(). Virtual calls made inside a constructor reach
// the class being constructed, so the call made by the most-derived
// constructor, the last one to run, decides the text.

#include <functional>
#include <memory>

#include "platform/Exception.h"
#include "platform/Text.h"

class EMException;

// Turns a foreign exception into a family member that the caller owns, or
// gives none when it does not handle that exception.
using TMExceptionTranslator = std::unique_ptr<EMException> (*)(const Exception& e);

// Shows an exception at once (null: none). Installed by the program; the
// error window installs itself here.
using TMExceptionPresenter = std::function<void(const Exception* e)>;

class EMException : public Exception {
    BRL_CLASS(EMException, Exception)

    // Icon kinds of BrlIcon.
    static constexpr int IconError = 0;
    static constexpr int IconWarning = 1;
    static constexpr int IconInformation = 2;
    static constexpr int IconQuestion = 3;

    // The language of every text of the family: 1 English, any other value
    // Polish. Process-wide, set at start-up, read without a lock.
    static int Language;

    // The cause, when given, is kept as ToEMException(cause): a converted deep
    // copy. The caller keeps the exception it passed.
    explicit EMException(const Exception* cause = nullptr);
    EMException(const EMException& other);
    EMException& operator=(const EMException& other);
    ~EMException() override;

    virtual int BrlIcon() const;
    virtual AnsiString BrlTitle() const;
    virtual AnsiString BrlCode() const;
    virtual AnsiString BrlMessage() const;
    // Several lines are separated by CR LF.
    virtual AnsiString BrlDescription() const;
    // A new object of the class, without cause, from what the class's
    // constructor takes; Assign completes the copy.
    virtual std::unique_ptr<EMException> Clone() const;
    // Copies the visible message, the aborted flag and a deep copy of the
    // source's cause chain; members add their own fields when the source's
    // class or an ancestor bears their class name. A member copies its own
    // fields first and then calls its parent's Assign: the source may be a
    // link of this error's own chain, which the base releases last.
    virtual void Assign(const EMException& source);

    AnsiString GetCode() const { return BrlCode(); }
    AnsiString GetTitle() const { return BrlTitle(); }
    AnsiString GetDescription() const { return BrlDescription(); }
    bool GetAborted() const { return FAborted; }

    // Topic 0 is this error, topic 1 its cause, and so on down the chain.
    int GetTopicCount() const;
    // None for a negative index or one past the end of the chain.
    const EMException* GetTopics(int index) const;

    // Any platform exception, or none, as a new family member owned by the
    // caller. Never fails on a foreign or absent exception.
    static std::unique_ptr<EMException> ToEMException(const Exception* e);

    // The process-wide translator list, asked in order by ToEMException. An
    // absent or already listed translator is not added; a new one goes to the
    // front, so the one registered last is asked first.
    static void RegisterExceptionTranslator(TMExceptionTranslator translator);
    static void UnregisterExceptionTranslator(TMExceptionTranslator translator);
    static void UnregisterAllExceptionTranslators();
    // The translator the library registers at start-up: EAbort none,
    // EDBEditError a mask-edit error, ERegistryException a registry error,
    // anything else a classic exception.
    static std::unique_ptr<EMException> DefaultTranslator(const Exception& e);

    // Shows the exception (or none) through the installed presenter. Never
    // raises to its caller.
    static void ShowExceptionNow(const Exception* e);
    void ShowNow() const;
    // Installs a presenter and returns the previous one; an empty one brings
    // back the built-in presenter, which writes the converted exception's
    // chain (title, visible message, code, description) to stderr in UTF-8 and
    // stays silent for an aborted one.
    static TMExceptionPresenter SetExceptionPresenter(TMExceptionPresenter presenter);

protected:
    // (Re)builds the visible message from this class's virtual operations in
    // the current language. See the rule at the top of this file.
    void AfterConstruction();

    // The source of an Assign seen as T when its class or an ancestor bears
    // T's name; null otherwise.
    template <class T>
    static const T* AssignSource(const EMException& source) {
        if (!source.InheritsFrom(T::StaticClassInfo()->Name)) return nullptr;
        return dynamic_cast<const T*>(&source);
    }

    // A complete copy of one error and its chain: Clone, then Assign.
    static std::unique_ptr<EMException> CopyOf(const EMException& source);

private:
    bool FAborted = false;
    std::unique_ptr<EMException> FCause;
};
