// The SMTP peer takes authenticated mail over STARTTLS and implicit TLS and stores it.
#include "support/Peers.h"

#include <QDir>
#include <curl/curl.h>
#include <gtest/gtest.h>

namespace {
// Sends mail through the test SMTP server with libcurl and then looks for it on disk. send builds
// a message and lets libcurl pull it through readBody, which keeps its place in this struct;
// stored then searches the peer's .eml files for the subject. The subjects differ per delivery, so
// both transports can be checked separately.
struct Source {
    std::string data;
    size_t pos = 0;
};
size_t readBody(char* buf, size_t size, size_t n, void* p)
{
    auto* s = static_cast<Source*>(p);
    // Copies no more than the room offered and the bytes left. Once pos reaches the end this gives
    // 0, which tells libcurl that the upload is complete.
    const size_t len = std::min(size * n, s->data.size() - s->pos);
    memcpy(buf, s->data.data() + s->pos, len);
    s->pos += len;
    return len;
}

CURLcode send(const std::string& url, bool starttls, const Peers::Smtp& peer, const std::string& subject)
{
    CURL* c = curl_easy_init();
    Source src{"From: a@example.org\r\nTo: b@example.org\r\nSubject: " + subject + "\r\n\r\nbody\r\n"};
    curl_slist* rcpt = curl_slist_append(nullptr, "<b@example.org>");
    const std::string ca = Peers::caFile().toStdString();
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    // A STARTTLS session begins in plain text, so CURLUSESSL_ALL makes the transfer fail if the
    // upgrade does not happen. An smtps URL uses TLS from the start and needs no such option.
    if (starttls)
        curl_easy_setopt(c, CURLOPT_USE_SSL, (long)CURLUSESSL_ALL);
    curl_easy_setopt(c, CURLOPT_CAINFO, ca.c_str());
    // libcurl copies string options, so these temporaries may end with the statement. The
    // recipient list and src are not copied and must last until the transfer is over.
    curl_easy_setopt(c, CURLOPT_USERNAME, peer.user.toStdString().c_str());
    curl_easy_setopt(c, CURLOPT_PASSWORD, peer.password.toStdString().c_str());
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, "<a@example.org>");
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt);
    curl_easy_setopt(c, CURLOPT_READFUNCTION, readBody);
    curl_easy_setopt(c, CURLOPT_READDATA, &src);
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_TIMEOUT, 20L);
    const CURLcode rc = curl_easy_perform(c);
    curl_slist_free_all(rcpt);
    curl_easy_cleanup(c);
    return rc;
}

bool stored(const Peers::Smtp& peer, const QString& subject)
{
    for (const QString& f : QDir(peer.messagesDir).entryList({"*.eml"})) {
        QFile file(peer.messagesDir + "/" + f);
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(subject.toUtf8()))
            return true;
    }
    return false;
}
}

TEST(PeerSmtp, StarttlsAndImplicitTlsDeliver)
{
    const auto peer = Peers::smtp();
    const std::string host = peer.host.toStdString();
    ASSERT_EQ(send("smtp://" + host + ":" + std::to_string(peer.starttlsPort), true, peer, "smoke-starttls"), CURLE_OK);
    ASSERT_EQ(send("smtps://" + host + ":" + std::to_string(peer.tlsPort), false, peer, "smoke-tls"), CURLE_OK);
    EXPECT_TRUE(stored(peer, "smoke-starttls"));
    EXPECT_TRUE(stored(peer, "smoke-tls"));
}

TEST(PeerSmtp, WrongPasswordIsRefused)
{
    auto peer = Peers::smtp();
    peer.password = "wrong";
    EXPECT_EQ(send("smtps://127.0.0.1:" + std::to_string(peer.tlsPort), false, peer, "smoke-denied"),
              CURLE_LOGIN_DENIED);
}
