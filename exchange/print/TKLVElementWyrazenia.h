#pragma once
// One item of a parsed numeric expression: an operand (a number, or a
// variable name whose value is filled in before evaluation) and the
// operator that follows it with that operator's priority.
#include <string_view>

// Operator codes.
enum : int {
    KLV_OP_BRAK = 0,  // the last operand
    KLV_OP_PLUS = 1,
    KLV_OP_MINUS = 2,
    KLV_OP_RAZY = 3,
    KLV_OP_PRZEZ = 4,
    KLV_OP_MIN = 5,  // the ";" of MIN(
    KLV_OP_MAX = 6,  // the ";" of MAX(
    KLV_OP_RND = 7,  // the ";" of RND(
};

// An expression holds at most this many operands.
constexpr int KLV_MAKS_ELEMENTOW_WYRAZENIA = 200;

struct TKLVElementWyrazenia {
    long double Wartosc = 0;
    // Empty for a number. A view of the name in the expression's text: the
    // text outlives the evaluation, and an item without a string of its own
    // costs nothing to make, copy and drop.
    std::string_view Nazwa;
    int Operator = KLV_OP_BRAK;
    int Priorytet = 0;
};
