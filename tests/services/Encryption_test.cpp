#include "services/Encryption.h"
#include "services/ClassLog.h"
#include "support/TestErrors.h"

#include <gtest/gtest.h>

namespace {
class CipherTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved = Encryption::securitykey();
        Encryption::securitykey(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123"));
    }
    void TearDown() override
    {
        Encryption::securitykey(saved);
    }
    QString saved;
};
}

// Values worked out independently from the algorithm (key table starting at the key's second
// character, code 0 one past its end, output = input ^ S[t] ^ S[j]).
TEST_F(CipherTest, KnownAnswers)
{
    EXPECT_EQ(Encryption::Encrypt("secret", nullptr), "sFtbC3+M");
    EXPECT_EQ(Encryption::Encrypt("Pa$$w0rd!", nullptr), "k18cXW3IxAZM");
    EXPECT_EQ(Encryption::Encrypt(QString::fromUtf8("Grüße"), nullptr), "hEz7xdln0w==");
    Encryption::securitykey("abc");
    EXPECT_EQ(Encryption::EncryptDecrypt(QByteArray(8, '\0'), nullptr).toHex(), "133b01f1a9ba45b9");
}

TEST_F(CipherTest, RoundTripsAndShape)
{
    EXPECT_EQ(Encryption::Encrypt("", nullptr), "");
    EXPECT_EQ(Encryption::Decrypt("", nullptr), "");
    for (const QString& text : {QStringLiteral("x"), QString::fromUtf8("pässwörd €"), QString(100, QChar('z')),
                                QString::fromUtf8("\uFEFFstarts with U+FEFF\uFEFF")}) {
        const QString enc = Encryption::Encrypt(text, nullptr);
        EXPECT_EQ(Encryption::Decrypt(enc, nullptr), text);
        EXPECT_FALSE(enc.contains('\n'));
        const qsizetype n = text.toUtf8().size();
        EXPECT_EQ(enc.size(), 4 * ((n + 2) / 3));
        EXPECT_EQ(Encryption::EncryptDecrypt(Encryption::EncryptDecrypt(text.toUtf8(), nullptr), nullptr), text.toUtf8());
    }
    // The key stream depends only on the key.
    const QByteArray a("abcdefgh"), b("12345678");
    const QByteArray ea = Encryption::EncryptDecrypt(a, nullptr), eb = Encryption::EncryptDecrypt(b, nullptr);
    for (int i = 0; i < a.size(); ++i)
        EXPECT_EQ(char(ea[i] ^ eb[i]), char(a[i] ^ b[i]));
}

TEST_F(CipherTest, MissingKeyIsReportedAndGivesEmptyTextBadBase64Throws)
{
    QString where;
    TestErrors errors([&](const std::exception&, const QString& w) { where = w; });
    const ClassLog log(QString(), QString(), nullptr, {}, &errors);
    Encryption::securitykey("");
    EXPECT_EQ(Encryption::Encrypt("secret", &log), "");
    EXPECT_EQ(where, "Encryption.EncryptDecrypt");
    Encryption::securitykey("k");
    EXPECT_THROW(Encryption::Decrypt("not base64 !", nullptr), std::exception);
}
