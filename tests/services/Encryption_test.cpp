/*
 * Checks the Encryption functions against fixed results, then by round trips, output length and
 * their handling of bad input. EncryptDecrypt combines bytes with a key stream by XOR, so the same
 * call encrypts and decrypts. Encrypt and Decrypt work on text, with Base64 on the encrypted side.
 */
#include "services/Encryption.h"
#include "services/ClassLog.h"
#include "support/TestErrors.h"

#include <gtest/gtest.h>

namespace {
const QString key = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123");
}

// Values worked out independently from the algorithm (key table starting at the key's second
// character, code 0 one past its end, output = input ^ S[t] ^ S[j]).
TEST(Cipher, KnownAnswers)
{
    EXPECT_EQ(Encryption::Encrypt("secret", key, nullptr), "sFtbC3+M");
    EXPECT_EQ(Encryption::Encrypt("Pa$$w0rd!", key, nullptr), "k18cXW3IxAZM");
    EXPECT_EQ(Encryption::Encrypt(QString::fromUtf8("Grüße"), key, nullptr), "hEz7xdln0w==");
    // Zero bytes leave the bare key stream in the output.
    EXPECT_EQ(Encryption::EncryptDecrypt(QByteArray(8, '\0'), "abc", nullptr).toHex(), "133b01f1a9ba45b9");
}

TEST(Cipher, RoundTripsAndShape)
{
    EXPECT_EQ(Encryption::Encrypt("", key, nullptr), "");
    EXPECT_EQ(Encryption::Decrypt("", key, nullptr), "");
    for (const QString& text : {QStringLiteral("x"), QString::fromUtf8("pässwörd €"), QString(100, QChar('z')),
                                QString::fromUtf8("\uFEFFstarts with U+FEFF\uFEFF")}) {
        const QString enc = Encryption::Encrypt(text, key, nullptr);
        EXPECT_EQ(Encryption::Decrypt(enc, key, nullptr), text);
        EXPECT_FALSE(enc.contains('\n'));
        const qsizetype n = text.toUtf8().size();
        // Base64 gives four characters for each three bytes begun: "pässwörd €" has 14 bytes in
        // UTF-8, (14 + 2) / 3 is 5, so 20 characters.
        EXPECT_EQ(enc.size(), 4 * ((n + 2) / 3));
        EXPECT_EQ(Encryption::EncryptDecrypt(Encryption::EncryptDecrypt(text.toUtf8(), key, nullptr), key, nullptr), text.toUtf8());
    }
    // The key stream depends only on the key.
    const QByteArray a("abcdefgh"), b("12345678");
    const QByteArray ea = Encryption::EncryptDecrypt(a, key, nullptr), eb = Encryption::EncryptDecrypt(b, key, nullptr);
    // With the same stream in both outputs, XOR cancels it and leaves the XOR of the two inputs.
    for (int i = 0; i < a.size(); ++i)
        EXPECT_EQ(char(ea[i] ^ eb[i]), char(a[i] ^ b[i]));
}

TEST(Cipher, MissingKeyIsReportedAndGivesEmptyTextBadBase64Throws)
{
    QString where;
    TestErrors errors([&](const std::exception&, const QString& w) { where = w; });
    const ClassLog log(QString(), QString(), nullptr, {}, &errors);
    EXPECT_EQ(Encryption::Encrypt("secret", "", &log), "");
    EXPECT_EQ(where, "Encryption.EncryptDecrypt");
    // The key is present here, so the exception comes from the text that is not Base64.
    EXPECT_THROW(Encryption::Decrypt("not base64 !", "k", nullptr), std::exception);
}
