/*
 * Checks how the settings asset is found, read and defaulted, and how client names in it become
 * client objects. The tests add JSON texts to the runtime's resources first and then call
 * Instance(), which loads on the first read and keeps the result until that asset is destroyed.
 * Bad input doesn't throw from Instance(): it is logged, and defaults or empty slots remain. Only
 * the general loader, given a type it cannot create, throws.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "RuntimeFixture.h"
#include "appcore/json/BuiltInJsonClient.h"
#include "appcore/settings/AppCoreSettings.h"
#include "appcore/settings/LoadOrCreateAsset.h"
#include "appcore/vibration/QuorvexVibroClient.h"

using namespace Engine;
using AppCore::AppCoreSettings;

namespace {
class AppCoreSettingsTest : public RuntimeFixture {
protected:
    // Only the texts added by the test exist.
    AppCoreSettingsTest() { R().GetResources().SetRoot(""); }
};

// The pure virtual method makes the type impossible to instantiate, which forces the loader into
// its failure path.
class AbstractSettings : public Asset {
public:
    virtual void Something() = 0;
};
}  // namespace

TEST_F(AppCoreSettingsTest, MissingAssetGivesConstructionDefaults) {
    AppCoreSettings* settings = AppCoreSettings::Instance();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->sceneManagement.firstScene, "Game");
    EXPECT_TRUE(settings->sceneManagement.loadFirstSceneAsync);
    EXPECT_FALSE(settings->sceneManagement.firstSceneLoadCondition);
    EXPECT_FALSE(settings->initialization.appInitializer);
    EXPECT_TRUE(settings->json.enabled);
    EXPECT_FALSE(settings->json.client);
    EXPECT_TRUE(settings->vibro.enabled);
    EXPECT_FALSE(settings->vibro.client);
    // A missing asset is a normal case and is not logged as an error.
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
    EXPECT_EQ(AppCoreSettings::Instance(), settings);  // loaded once
}

TEST_F(AppCoreSettingsTest, LoadsBackEndsByAssetName) {
    // "MyJson" is the name of an asset, and the "type" inside that asset selects the class, so the
    // two may differ. Keys left out keep their defaults, as vibro.enabled does below.
    R().GetResources().AddText("AppCoreSettings", R"({
        "json": {"enabled": false, "client": "MyJson"},
        "sceneManagement": {"loadFirstSceneAsync": false, "firstScene": "Menu"},
        "vibro": {"client": "QuorvexVibroClient"}})");
    R().GetResources().AddText("MyJson", R"({"type": "BuiltInJsonClient"})");
    R().GetResources().AddText("QuorvexVibroClient", R"({"type": "QuorvexVibroClient"})");

    AppCoreSettings* settings = AppCoreSettings::Instance();
    EXPECT_FALSE(settings->json.enabled);
    EXPECT_NE(dynamic_cast<AppCore::BuiltInJsonClient*>(settings->json.client.Get()), nullptr);
    EXPECT_FALSE(settings->sceneManagement.loadFirstSceneAsync);
    EXPECT_EQ(settings->sceneManagement.firstScene, "Menu");
    EXPECT_TRUE(settings->vibro.enabled);
    EXPECT_NE(dynamic_cast<Game::QuorvexVibroClient*>(settings->vibro.client.Get()), nullptr);
}

TEST_F(AppCoreSettingsTest, UnusableBackEndNameLeavesTheSlotEmpty) {
    // Two ways to fail: "Nowhere" has no asset at all, while "MyJson" loads but is of the wrong
    // kind for the slot.
    R().GetResources().AddText("AppCoreSettings", R"({"json": {"client": "Nowhere"},
                                                       "vibro": {"client": "MyJson"}})");
    R().GetResources().AddText("MyJson", R"({"type": "BuiltInJsonClient"})");
    AppCoreSettings* settings = AppCoreSettings::Instance();
    EXPECT_FALSE(settings->json.client);
    EXPECT_FALSE(settings->vibro.client);  // a JSON client is not a vibration client
    EXPECT_TRUE(log.ContainsFragment("json.client names 'Nowhere'"));
    EXPECT_TRUE(log.ContainsFragment("vibro.client names 'MyJson'"));
}

TEST_F(AppCoreSettingsTest, MalformedAssetIsReportedAndDefaultsApply) {
    // The text is valid JSON, but 7 is a number where a string is expected, and that alone counts
    // as malformed.
    R().GetResources().AddText("AppCoreSettings", R"({"sceneManagement": {"firstScene": 7}})");
    AppCoreSettings* settings = AppCoreSettings::Instance();
    EXPECT_EQ(settings->sceneManagement.firstScene, "Game");
    EXPECT_TRUE(log.ContainsFragment("AppCoreSettings.json: malformed resource"));
}

TEST_F(AppCoreSettingsTest, DestroyedAssetIsLoadedAgainOnNextRead) {
    R().GetResources().AddText("AppCoreSettings", R"({"sceneManagement": {"firstScene": "Menu"}})");
    AppCoreSettings* first = AppCoreSettings::Instance();
    // Changed in memory only. After the destroy the text is read afresh, so "Menu" comes back and
    // not "Changed".
    first->sceneManagement.firstScene = "Changed";
    R().Destroy(first);
    EXPECT_EQ(AppCoreSettings::Instance()->sceneManagement.firstScene, "Menu");
}

TEST_F(AppCoreSettingsTest, LoaderFailsWithTypeAndPathWhenNothingCanBeCreated) {
    try {
        AppCore::LoadOrCreateAsset<AbstractSettings>("Assets/x.asset", "Abstract");
        FAIL() << "expected an error";
    } catch (const std::runtime_error& e) {
        // The message gives the resource path, the second argument, and not the "Assets/x.asset"
        // path.
        EXPECT_STREQ(e.what(), "Resources object of type '(anonymous namespace)::AbstractSettings' doesn't exist at "
                               "path 'Abstract'");
    }
}
