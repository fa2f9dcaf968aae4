#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RuntimeFixture.h"

using namespace Engine;

namespace {
class ApplicationTest : public RuntimeFixture {};

// A scheme is case-insensitive, so a settings button's address typed in capitals still opens;
// everything that is not http or https stays refused whatever its case.
TEST_F(ApplicationTest, WebAddressSchemesAreReadWithoutRegardToCase) {
    std::vector<std::string> opened;
    R().App().SetUrlOpener([&](const std::string& u) {
        opened.push_back(u);
        return true;
    });
    struct Case {
        const char* url;
        bool opens;
    };
    const Case cases[] = {
        {"HTTPS://EXAMPLE.ORG/", true},  {"Http://example.org/a", true}, {"hTtPs://example.org", true},
        {"https://example.org/", true},  {"HTTPS://", false},            {"FILE:///etc/passwd", false},
        {"JavaScript:alert(1)", false},  {"HTTPSX://example.org", false}, {"HTTP:/example.org", false},
        {"HTTPS://EXAMPLE.ORG/ --x", false},
    };
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        log.Clear();
        EXPECT_EQ(R().App().OpenURL(c.url), c.opens) << c.url;
        EXPECT_EQ(log.ContainsFragment("Refusing to open"), !c.opens) << c.url;
        if (c.opens) expected.push_back(c.url);
    }
    // Handed on as given: the opener sees the address the player's button holds.
    EXPECT_EQ(opened, expected);
}
}  // namespace
