#pragma once

// Checks a detached Ed25519 signature (64 bytes) over a file's bytes
// against a public key (32 bytes), with OpenSSL (opened at the first check).
// A file is read in pieces: its check takes the same small memory whatever
// its size.

#include <QByteArray>
#include <QString>

namespace net {

// True only when the signature verifies. False, with the reason in *fout,
// for a key or signature of the wrong size, an unreadable file or a
// signature that does not match.
bool VerifieerEd25519(const QByteArray& data, const QByteArray& handtekening, const QByteArray& publiekeSleutel,
                      QString* fout = nullptr);
bool VerifieerEd25519Bestand(const QString& bestand, const QByteArray& handtekening, const QByteArray& publiekeSleutel,
                             QString* fout = nullptr);

}  // namespace net
