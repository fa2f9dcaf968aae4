#include <gtest/gtest.h>

#include <string>

#include "game/interface/ClimbedDistanceView.h"
#include "game/interface/IntExtensions.h"
#include "game/interface/NumberFormat.h"

using Game::IntExtensions;
using Game::NumberFormat;

TEST(NumberFormatTest, CompactMoneyFormat) {
    struct Case {
        int number;
        const char* text;
    };
    const Case cases[] = {
        {0, "0"},
        {999, "999"},
        {1'000, "1.0k"},
        {1'234, "1.2k"},
        {1'250, "1.3k"},             // half away from zero
        {1'050, "1.1k"},             // exact half, though 1.05 is not a float
        {1'049, "1.0k"},
        {15'000, "15.0k"},
        {999'999, "1000.0k"},        // no promotion after rounding
        {1'000'000, "1.0m"},
        {2'500'000, "2.5m"},
        {2'000'000'000, "2.0b"},
        {2'147'483'647, "2.1b"},
        {-5, "-5"},
        {-1'234'567, "-1234567"},    // negative numbers are never abbreviated
    };
    for (const Case& c : cases) EXPECT_EQ(IntExtensions::ToStringWithAbbreviations(c.number), c.text) << c.number;
}

TEST(NumberFormatTest, FixedPointRoundsHalfAwayFromZeroOnTheStoredValue) {
    struct Case {
        double value;
        int decimals;
        const char* text;
    };
    const Case cases[] = {
        {2.125, 2, "2.13"},     // exactly representable half
        {-2.125, 2, "-2.13"},
        {0.285, 2, "0.28"},     // stored just below the half
        {2.0, 2, "2.00"},
        {0.0, 1, "0.0"},
        {-0.04, 1, "0.0"},      // no "-0.0"
        {999.96, 1, "1000.0"},  // the carry runs through every digit
        {9.995f, 2, "9.99"},    // a float is taken as stored (9.99499...)
        {1.25, 1, "1.3"},
        {12345.678, 0, "12346"},
    };
    for (const Case& c : cases) EXPECT_EQ(NumberFormat::Fixed(c.value, c.decimals), c.text) << c.value;
}

TEST(NumberFormatTest, ClimbedDistanceSwitchesToKilometresAtOneThousand) {
    EXPECT_EQ(Game::ClimbedDistanceView::FormatDistance(12.34f), "12.3m");
    EXPECT_EQ(Game::ClimbedDistanceView::FormatDistance(999.96f), "1000.0m");
    EXPECT_EQ(Game::ClimbedDistanceView::FormatDistance(1000.0f), "1.00km");
    EXPECT_EQ(Game::ClimbedDistanceView::FormatDistance(2345.0f), "2.35km");
}

// The readout writes its text without the general formatter; both must print the same.
TEST(NumberFormatTest, ClimbedDistanceReadsAsTheGeneralFormat) {
    for (const float d : {0.0f, -0.04f, -3.25f, 0.05f, 9.95f, 99.96f, 57.5f, 999.949f, 1234.5f, 9999.995f, 1.0e9f,
                          3.0e38f, INFINITY, NAN}) {
        const bool km = d >= 1000.0f;
        const std::string general =
            NumberFormat::Fixed(km ? static_cast<double>(d) / 1000.0 : static_cast<double>(d), km ? 2 : 1) +
            (km ? "km" : "m");
        EXPECT_EQ(Game::ClimbedDistanceView::FormatDistance(d), general) << d;
    }
}
