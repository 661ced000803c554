#pragma once

// Checks a detached Ed25519 signature (64 bytes) over a file's bytes
// against a public key (32 bytes), with libsodium. A file is read in
// pieces: its check takes the same small memory whatever its size.
//
// The check is the plain one: S below the group order, [S]B - [k]A equal
// to R's encoding, k = SHA-512(R || A || message) reduced. It is stricter
// than the bare equation only where no honest signer can be caught: the key
// must be the canonical encoding of a point of the prime-order group (not of
// small order, without a torsion part), and S may not be 0.

#include <QByteArray>
#include <QString>

namespace net {

// True only when the signature verifies. False, with the reason in *fout,
// for a key or signature of the wrong size, an unusable key, an unreadable
// file or a signature that does not match.
bool VerifieerEd25519(const QByteArray& data, const QByteArray& handtekening, const QByteArray& publiekeSleutel,
                      QString* fout = nullptr);
bool VerifieerEd25519Bestand(const QString& bestand, const QByteArray& handtekening, const QByteArray& publiekeSleutel,
                             QString* fout = nullptr);

}  // namespace net
