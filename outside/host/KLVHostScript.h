#pragma once
// The host tool's scripted day of receipts: one driver call a line, fields
// after the command separated by ';', '#' starting a comment. Every line but
// a blank one or a comment gets one line of answer on standard output, a
// malformed one too (and the script goes on); the driver's error and
// information texts follow it, indented. Texts are read and shown in UTF-8.

#include <istream>
#include <memory>
#include <string>
#include <vector>

#include "outside/host/TKLVDriverHost.h"

// The parts of a text between the separators; a separator at the end gives
// an empty last part.
std::vector<std::string> KLVHostSplit(const std::string& text, char separator);

class TKLVHostScript {
public:
    explicit TKLVHostScript(TKLVDriverHost& host);
    ~TKLVHostScript();
    // Runs every line; false when a line could not be run or a driver call
    // failed.
    bool Run(std::istream& input);

private:
    class TImpl;
    std::unique_ptr<TImpl> FImpl;
};
