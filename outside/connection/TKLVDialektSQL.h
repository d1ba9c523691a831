#pragma once
// The system writes its statements in the retail server's dialect: "select
// top N", getdate(), isnull(a, b), len(x), [bracketed] names, "datetime" in
// casts, "with (nolock)" table hints. This is the one place where such a
// text is turned into the dialect of the engine the connection runs on. The
// connection applies it to every statement through the link's OnQuery hook,
// so no caller adapts a text itself. On SQLite a date literal of the
// library's slash form that a condition compares with takes the dash form
// in which SQLite keeps and compares date-times.
//
// The rewrite works on tokens: string literals, quoted names and comments
// are copied as they stand, so a shop text that holds "top 1" or
// "getdate()" inside a literal reaches the database unchanged. Parameters
// (":name") are left for the link. A "top N" clause becomes "limit N" at
// the end of its own select: before the bracket that closes a sub-select,
// else at the end of the statement (before a trailing comment).

#include "platform/Text.h"

enum class TKLVSilnik {
    Sqlite,
    Postgresql,
};

// The statement text for the engine. A text without anything to adapt comes
// back byte for byte.
AnsiString DostosujSQL(const AnsiString& ATekst, TKLVSilnik ASilnik);

// False when DostosujSQL would give the text back as it is: nothing in it is
// of the retail dialect. Without a copy, for the many statements (the long
// inserts of values among them) that need no rewrite: a first reading that
// skips literals, names and comments in one search each answers for a text
// without anything a rewrite starts with; only a text with such a thing is
// read again token by token.
bool WymagaDostosowania(const AnsiString& ATekst, TKLVSilnik ASilnik);

// The same answer from the rewrite's own tokens alone, every token looked
// at: what the quicker reading above must agree with.
bool WymagaDostosowaniaWedlugTokenow(const AnsiString& ATekst, TKLVSilnik ASilnik);
