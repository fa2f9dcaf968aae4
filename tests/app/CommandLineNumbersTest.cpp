/*
 * Puts one text at a time behind `--tps`, with the switches an autoplay needs, then checks whether
 * the parser left an error and, where the text is acceptable, which number it read.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/CommandLine.h"

namespace {
CommandLine ParseTps(const char* value) {
    std::vector<const char*> args{"ropeteam", "--headless", "--autoplay", "--tps", value};
    return CommandLine::Parse(static_cast<int>(args.size()), const_cast<char**>(args.data()));
}
}  // namespace

// Decimal numbers read the same in every locale and standard library; anything that is not
// wholly one number is refused, as before.
TEST(CommandLineNumbers, DecimalNumbersAreReadWholeOrRefused) {
    struct Case {
        const char* text;
        bool ok;
        double value;
    };
    // The limits sit between neighbours: "0" and "60" pass while "-1" and "60.5" fail. "1e400" is
    // a well-formed number but overflows a double, and "4,5" would read as 4.5 only under a
    // decimal-comma locale.
    const std::vector<Case> cases = {
        {"4.5", true, 4.5}, {"6", true, 6.0},      {"0", true, 0.0},     {"1e1", true, 10.0}, {".5", true, 0.5},
        {"60", true, 60.0}, {"+3", false, 0},      {" 3", false, 0},     {"3 ", false, 0},    {"3x", false, 0},
        {"4,5", false, 0},  {"", false, 0},        {"nan", false, 0},    {"inf", false, 0},   {"1e400", false, 0},
        {"-1", false, 0},   {"60.5", false, 0},    {"0x10", false, 0},
    };
    for (const Case& c : cases) {
        const CommandLine cl = ParseTps(c.text);
        EXPECT_EQ(cl.error.empty(), c.ok) << "'" << c.text << "': " << cl.error;
        if (c.ok) EXPECT_DOUBLE_EQ(cl.tapsPerSecond, c.value) << c.text;
    }
}
