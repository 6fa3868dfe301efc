// The HTTPS peer serves files over TLS with a certificate of the test CA.
#include "support/Peers.h"

#include <QFile>
#include <QTcpSocket>
#include <curl/curl.h>
#include <gtest/gtest.h>

namespace {
size_t collect(char* p, size_t s, size_t n, void* out)
{
    static_cast<std::string*>(out)->append(p, s * n);
    return s * n;
}
CURLcode get(const std::string& url, const QString& ca, std::string& body, long& status, long timeout = 20)
{
    CURL* c = curl_easy_init();
    const std::string caPath = ca.toStdString();
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_CAINFO, caPath.c_str());
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(c, CURLOPT_TIMEOUT, timeout);
    const CURLcode rc = curl_easy_perform(c);
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(c);
    return rc;
}
// The peer with a file of these bytes placed in its www folder.
Peers::Https serving(const QString& name, const QByteArray& bytes)
{
    const auto peer = Peers::https();
    QFile f(peer.wwwDir + "/" + name);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return peer;
}
}

TEST(PeerHttps, ServesFilesAndIsVerified)
{
    const auto peer = serving("smoke.bin", "installer-bytes");
    const std::string base = "https://127.0.0.1:" + std::to_string(peer.port);
    std::string body;
    long status = 0;
    ASSERT_EQ(get(base + "/smoke.bin", Peers::caFile(), body, status), CURLE_OK);
    EXPECT_EQ(status, 200);
    EXPECT_EQ(body, "installer-bytes");
    body.clear();
    EXPECT_EQ(get(base + "/smoke.bin", Peers::untrustedCaFile(), body, status), CURLE_PEER_FAILED_VERIFICATION);
}

// A client that connects and never starts its TLS handshake (or a test process that is not
// scheduled in the middle of one) holds up no other client.
TEST(PeerHttps, SilentClientHoldsUpNoOtherClient)
{
    const auto peer = serving("smoke-silent.bin", "installer-bytes");
    QTcpSocket silent;
    silent.connectToHost(QStringLiteral("127.0.0.1"), quint16(peer.port));
    ASSERT_TRUE(silent.waitForConnected(5000));
    const std::string base = "https://127.0.0.1:" + std::to_string(peer.port);
    std::string body;
    long status = 0;
    EXPECT_EQ(get(base + "/smoke-silent.bin", Peers::caFile(), body, status, 5), CURLE_OK);
    EXPECT_EQ(body, "installer-bytes");
}
