#pragma once
// The two numbers by which an FTP connection's TLS crosses from one part of
// the program to another: the mode (whether and how TLS starts) and the one
// version the connection allows. The FTP settings records carry them as
// bytes, the configuration turns its stored choice into them, the customer
// import writes and the customer list shows them, and the FTP client reads
// them; every one of those places names them from here.
//
// They live at the floor of the program's base so that the configuration,
// which sits below the network clients, can name them too.

// How the connection uses TLS.
enum TTrybTLS : unsigned char {
    tlsBrak = 0,        // plain FTP
    tlsNiejawny = 1,    // TLS from the first byte of the connection
    tlsWymagany = 2,    // asked for after connecting; the connection fails without it
    tlsJesliMozna = 3,  // asked for after connecting; plain when the server does not offer it
};

// The only TLS version the connection allows. Any other code lets both sides
// agree on the highest version they share, TLS 1.0 at least.
enum TWersjaTLS : unsigned char {
    wersjaTLS10 = 3,
    wersjaTLS11 = 4,
    wersjaTLS12 = 5,
};
