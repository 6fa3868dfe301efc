#pragma once
// Whether the computer can reach the internet: a connected network and a name look-up of the
// configured probe host that gives an address.
class NetworkProbe {
public:
    virtual ~NetworkProbe() = default;
    virtual bool internetReachable() = 0;
};

class NoNetwork : public NetworkProbe {
public:
    bool internetReachable() override { return false; }
};
