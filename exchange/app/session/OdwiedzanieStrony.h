#pragma once
// The page visit after an export: one HTTP GET whose answer is read and
// dropped. Redirections are followed; an HTTPS server's certificate is
// verified against the network settings' authorities (the system's store
// by default), with TLS 1.0 or newer.

#include <string>

// Empty on success (any status), else the transport's error text.
std::string OdwiedzAdres(const std::string& Adres);
