// Version comparison and the rule for the installer's download address.
#include "data/UpdateModule.h"

#include <gtest/gtest.h>

// Checks how UpdateModule compares versions and cleans download addresses, with no server or
// database involved. setProgVersion hands over the server's text, then IsUpdateAvailable splits
// it, compares it with the numbers given to the constructor and leaves the parts in major, minor
// and bug. secureDownloadURL is static and works on its argument alone. The cases sit in tables,
// and SCOPED_TRACE names the failing row.
TEST(UpdateModule, ComparesTheServerVersionWithTheRunningOne)
{
    UpdateModule update(6, 4, 3);
    struct Case {
        const char* server;
        bool newer;
    };
    // The running program is 6.4.3.
    for (const Case& c : {Case{"6.4.3", false}, Case{"6.4.4", true}, Case{"6.5.0", true}, Case{"7.0.0", true},
                          Case{"6.3.9", false}, Case{"10.0.0", true}, Case{"6.4.3.1", false},
                          Case{"5.9.9", false}, Case{"6.10.0", true}, Case{"6.4.03", false},
                          Case{"644", true}, Case{"6..4", false}, Case{"6.4.3b", false},
                          Case{"99999999999999999999.0.0", true}, // held to the integer range
                          Case{"650", true},    // one field: its characters are the three numbers
                          Case{"643", false},
                          Case{"6.5", false},   // two fields: the first three characters "6", ".", "5"
                          Case{"7", false},     // fewer than three characters
                          Case{"", false}}) {
        SCOPED_TRACE(c.server);
        update.setProgVersion(QString::fromLatin1(c.server));
        EXPECT_EQ(update.IsUpdateAvailable(), c.newer);
    }
}

TEST(UpdateModule, StoresTheNumbersOnlyWhenTheTextCanBeSplit)
{
    UpdateModule update(6, 4, 3);
    update.setProgVersion(QStringLiteral("7.10.2"));
    EXPECT_TRUE(update.IsUpdateAvailable());
    EXPECT_EQ(update.major.load(), 7);
    EXPECT_EQ(update.minor.load(), 10);
    EXPECT_EQ(update.bug.load(), 2);

    // "6.4": its three characters, the point read as 0.
    update.setProgVersion(QStringLiteral("6.4"));
    // 6.0.4 is older than 6.4.3, yet its numbers are stored: storing depends on the split, not on
    // the answer.
    EXPECT_FALSE(update.IsUpdateAvailable());
    EXPECT_EQ(update.major.load(), 6);
    EXPECT_EQ(update.minor.load(), 0);
    EXPECT_EQ(update.bug.load(), 4);

    // Too short: nothing stored.
    for (const char* text : {"6.", "", "6"}) {
        update.setProgVersion(QString::fromLatin1(text));
        EXPECT_FALSE(update.IsUpdateAvailable()) << text;
        // The 6 and the 4 are left over from "6.4" above, so this loop has to run after that
        // block.
        EXPECT_EQ(update.major.load(), 6) << text;
        EXPECT_EQ(update.bug.load(), 4) << text;
    }
}

TEST(UpdateModule, DownloadAddressMustUseHttps)
{
    struct Case {
        const char* in;
        // Empty means the address was refused.
        const char* out;
    };
    for (const Case& c : {
             // Blanks at both ends go and only the leading scheme is replaced; "http" later in the
             // path stays. An address that is already https keeps its spelling, even "HtTpS".
             Case{"  http://updates.example.test/rs/ ", "https://updates.example.test/rs/"},
             Case{"HTTP://updates.example.test/rs/", "https://updates.example.test/rs/"},
             Case{"https://updates.example.test/rs/", "https://updates.example.test/rs/"},
             Case{"HtTpS://updates.example.test/", "HtTpS://updates.example.test/"},
             Case{"http://updates.example.test/http/", "https://updates.example.test/http/"},
             Case{"http://updates.example.test/https/", "https://updates.example.test/https/"},
             Case{"", ""},
             Case{"   ", ""},
             Case{"ftp://updates.example.test/", ""},
             Case{"updates.example.test/rs/", ""},
             Case{"javascript:alert(1)", ""},
             Case{"https://", ""},
         }) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(UpdateModule::secureDownloadURL(QString::fromLatin1(c.in)), QString::fromLatin1(c.out));
    }
}
