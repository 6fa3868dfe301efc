#pragma once
// Scrambles the stored e-mail password: an RC4-based stream cipher, carried as Base64.
// The caller passes the key; the program's key is the configured one (securitykey).
#include <QByteArray>
#include <QString>

class ClassLog;

// log (may be missing) takes the failures to the error handler.
namespace Encryption {
// The configured cipher key (Config "cipher_key"), read at each call.
QString securitykey();

// Base64 (one line) of the enciphered UTF-8 bytes of text.
QString Encrypt(const QString& text, const QString& key, const ClassLog* log);
// The text that Encrypt scrambled; throws RuntimeException on text that is not Base64.
QString Decrypt(const QString& text, const QString& key, const ClassLog* log);
// The bytes combined with the key stream; applying it twice gives the input back.
// Without a key the failure goes to the error handler and the result is empty.
QByteArray EncryptDecrypt(const QByteArray& bytes, const QString& key, const ClassLog* log);
}
