#pragma once
// Failures of the file components. The error names the file it comes from by
// three texts taken when it is raised.

#include "library/foundation/EMCatalogueError.h"

// What a file component tells its errors about itself: its class name, its
// component name and its path.
struct EMFileErrorOrigin {
    AnsiString Type;
    AnsiString Object;
    AnsiString Path;
};

class EMFileError : public EMCatalogueErrorOf<EMFileError> {
    BRL_CLASS(EMFileError, EMException)
    // Without a file component.
    explicit EMFileError(int number, const Exception* cause = nullptr);
    EMFileError(const EMFileErrorOrigin& file, int number, const Exception* cause = nullptr);

    // Raises the error; with a function name, the calling thread's system
    // error of that call becomes its cause.
    [[noreturn]] static void Generate(const EMFileErrorOrigin& file, int number, const AnsiString& functionName);

    // "Type: ", "Object: " and "Path: " lines for the texts that are not
    // empty, then the text of the number.
    AnsiString BrlDescription() const override;
    std::unique_ptr<EMException> Clone() const override;
    void Assign(const EMException& source) override;

    const EMFileErrorOrigin& GetFile() const { return FFile; }

private:
    EMFileErrorOrigin FFile;
};
