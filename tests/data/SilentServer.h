#pragma once
// A port on 127.0.0.1 whose connections the kernel completes while nobody answers: a server
// that is there but never speaks.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace servertest {

inline int listeningSocket(int& port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 8) != 0
        || ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0)
        throw std::runtime_error("cannot listen on 127.0.0.1");
    port = ntohs(a.sin_port);
    return fd;
}

// Accepts TCP connections (the kernel completes them) and never says a word.
struct SilentServer {
    int port = 0;
    int fd = listeningSocket(port);
    ~SilentServer() { ::close(fd); }
};

} // namespace servertest
