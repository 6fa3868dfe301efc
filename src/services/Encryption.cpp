/*
 * Enciphers texts for storage and deciphers them again, with one byte routine serving both
 * directions. Encrypt goes from text to UTF-8, cipher bytes and Base64; Decrypt takes the same
 * steps backwards. The cipher tables are built anew in each call, so calls share no state.
 */
#include "services/Encryption.h"

#include "services/ClassLog.h"
#include "services/Config.h"
#include "services/ErrorHook.h"

#include <QStringDecoder>
#include <array>
#include <utility>

namespace {
// Stands for the character one past the end of the key in the key table.
constexpr int pastEndCode = 0;
}

namespace Encryption {

QString securitykey()
{
    return Config::value(QStringLiteral("cipher_key"));
}

QByteArray EncryptDecrypt(const QByteArray& bytes, const QString& key, const ClassLog* log)
{
    // Comes before the key check: an empty value needs no key and reports no error.
    if (bytes.isEmpty())
        return QByteArray();
    try {
        const QList<uint> k = key.toUcs4();
        const qsizetype L = k.size();
        if (L == 0)
            throw RuntimeException(QStringLiteral("cipher key is not set"), 0, "OutOfBoundsException");

        std::array<int, 256> K{};
        std::array<int, 256> S{};
        // K starts at the key's second character and ends each round with pastEndCode: "abc" gives
        // 98, 99, 0, 98, 99, 0 and so on. Values already stored can be read only while this stays
        // as it is.
        for (int x = 0; x < 256; ++x) {
            const qsizetype pos = x % L + 1;
            K[x] = pos < L ? int(k[pos] % 256) : pastEndCode;
            S[x] = x;
        }
        int j = 0;
        for (int x = 0; x < 256; ++x) {
            j = (j + S[x] + K[x]) % 256;
            std::swap(S[x], S[j]);
        }
        QByteArray out(bytes.size(), Qt::Uninitialized);
        int i = 0;
        j = 0;
        for (qsizetype n = 0; n < bytes.size(); ++n) {
            i = (i + 1) % 256;
            j = (j + S[i]) % 256;
            const int t = (S[i] + S[j]) % 256;
            std::swap(S[i], S[j]);
            // S[j] is read after the swap, and this extra XOR sets the stream apart from plain
            // RC4. The stream does not depend on the data, so a second pass cancels the first.
            out[n] = char(uchar(bytes[n]) ^ S[t] ^ S[j]);
        }
        return out;
    } catch (const std::exception& e) {
        reportError(log, e, QStringLiteral("Encryption.EncryptDecrypt"));
        return QByteArray();
    }
}

QString Encrypt(const QString& text, const QString& key, const ClassLog* log)
{
    return QString::fromLatin1(EncryptDecrypt(text.toUtf8(), key, log).toBase64());
}

QString Decrypt(const QString& text, const QString& key, const ClassLog* log)
{
    const auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // Tests the decoding status, not the bytes, so an empty text passes.
    if (!decoded)
        throw RuntimeException(QStringLiteral("text is not Base64"), 0, "UnsupportedFormatException");
    // Not QString::fromUtf8, which would drop a U+FEFF at the start as a byte-order mark.
    QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return decode(EncryptDecrypt(*decoded, key, log));
}

}
