#pragma once
// The version of the running program, as its version resource would give it.
// A program file of this system carries no version resource; every program
// and library of one build carries the build's version, which the build
// itself sets in one place (the project version), so the service, the window
// and whatever reports a version agree.

#include "platform/TComponent.h"
#include "platform/Text.h"

class TMExeVersion : public TComponent {
    BRL_CLASS(TMExeVersion, TComponent)
    explicit TMExeVersion(TComponent* AOwner = nullptr) : TComponent(AOwner) {}

    // The file version as text: four numbers joined by dots ("1.0.0.0").
    AnsiString GetFileVersion() const;
};
