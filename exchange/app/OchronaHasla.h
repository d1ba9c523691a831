#pragma once
// The FTP password as the configuration stores it in the retail database:
// protected, so that whoever reads the database does not read the password,
// yet readable by every program of this machine that exchanges with the
// shop, the window program and the service (which runs under another
// account) alike.
//
// The stored form is "KLV1:" and, in hexadecimal, a fresh 12-byte nonce, the
// password encrypted with AES-256-GCM and its 16-byte tag. The key is the
// machine's: 32 random bytes in a key file in the state folder
// (FolderDanych.h), made by the first save that needs it, readable by the
// owner and the owner's group.
// Whoever may read the key file may read the passwords; the database alone
// gives nothing away.
//
// A value stored in plain text by an older save is read as it is.

#include "platform/Text.h"

// The protected form; the empty password stays empty. Raises Exception when
// the key file can be neither read nor made (nothing is stored then).
AnsiString ZabezpieczHaslo(const AnsiString& Haslo);
// The password of a stored value. Never raises: a value without the prefix
// is plain text from an older save; one that does not decrypt under this
// machine's key is taken as it stands, so the login fails visibly instead of
// the setting being lost.
AnsiString OdczytajHaslo(const AnsiString& Zapisane);
// Whether the value is in the protected form.
bool CzyHasloZabezpieczone(const AnsiString& Zapisane);
// Makes the retail database's mail accounts (TDmKLVKonfigEmail) store and
// read their passwords in this same protected form.
void UstawOchroneHaselPoczty();

// The key file; empty (the default) means "feldgate-hasla.klucz" in the
// state folder. Tests point it elsewhere.
AnsiString& PlikKluczaHasel();

// The key file of the state folder. A key that an older installation made
// beside the program is copied there first, once, so that the passwords it
// protected stay readable; when no copy can be made there, the old one is
// the key file.
AnsiString PrzeniesionyKlucz(const AnsiString& FolderProgramu, const AnsiString& FolderStanu);
