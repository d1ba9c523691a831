#pragma once
// The price list of a stored invoice (goods 1 to 3; goods 4 is named
// "Herbata Zzyzx", a name no other goods shares) on a fresh SQLite demo
// database, kept apart from the window
// code: the database headers and the window layer's own handle types do
// not meet in one file.
#include <memory>
#include <string>

class TCennikDemo {
public:
    explicit TCennikDemo(const std::string& AKatalog);
    ~TCennikDemo();
    // Prepares the price list at the wholesale level, which lists every
    // picked goods: the goods ids in order, or "cancelled" when the pick
    // was cancelled.
    std::string Przygotuj();

private:
    struct TStan;
    std::unique_ptr<TStan> F;
};
