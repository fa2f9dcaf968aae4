/*
 * Round-trips sample records through both JSON clients and checks that failures reach the caller
 * as JsonError. Boot registers the settings and both client assets as text before it adds the
 * manager, because the manager picks its client while it is being added. Reading rules and bad
 * texts are tried on client objects directly, without a manager. Tests that loop over several
 * setups relaunch the runtime at the start of each pass.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "RuntimeFixture.h"
#include "appcore/json/BuiltInJsonClient.h"
#include "appcore/json/ExternalJsonClient.h"
#include "appcore/json/JsonManager.h"
#include "engine/JsonFields.h"

using namespace Engine;
using AppCore::JsonManager;

namespace {
struct Climber : JsonSerializable {
    int level = 1;
    std::string name = "lead";
    void VisitFields(JsonFields& f) override {
        f.Field("level", level);
        f.Field("name", name);
    }
};

struct Board : JsonSerializable {
    float speed = 1.5f;
    bool open = true;
    std::vector<int> places{1, 0, 2};
    std::vector<Climber> climbers;
    Climber leader;
    void VisitFields(JsonFields& f) override {
        f.Field("speed", speed);
        f.Field("open", open);
        f.Field("places", places);
        f.Field("climbers", climbers);
        f.Field("leader", leader);
    }
};

class JsonManagerTest : public RuntimeFixture {
protected:
    JsonManagerTest() { R().GetResources().SetRoot(""); }
    JsonManager& Boot(const std::string& settings) {
        R().GetResources().AddText("AppCoreSettings", settings);
        R().GetResources().AddText("BuiltIn", R"({"type": "BuiltInJsonClient"})");
        R().GetResources().AddText("External", R"({"type": "ExternalJsonClient"})");
        return *R().CreateObject("JsonManager")->AddComponent<JsonManager>();
    }
};
}  // namespace

TEST_F(JsonManagerTest, BothClientsRoundTripCompactly) {
    for (const char* client : {"BuiltIn", "External"}) {
        Relaunch();
        // The root set by the fixture's constructor belonged to the runtime that was just
        // replaced, so it is set again.
        R().GetResources().SetRoot("");
        // For "BuiltIn" the pieces join into {"json": {"client": "BuiltIn"}}.
        JsonManager& json = Boot(std::string(R"({"json": {"client": ")") + client + "\"}}");
        ASSERT_NE(json.Client(), nullptr) << client;
        Board board;
        // Both climbers start at level 1 and only the second becomes 3, so reading 3 back at index
        // 1 shows that element order and values survive.
        board.climbers.resize(2);
        board.climbers[1].level = 3;
        const std::string text = json.Serialize(board);
        EXPECT_EQ(text.find(' '), std::string::npos) << text;
        Board back = json.Deserialize<Board>(text);
        EXPECT_EQ(back.places, board.places);
        ASSERT_EQ(back.climbers.size(), 2u);
        EXPECT_EQ(back.climbers[1].level, 3);
        EXPECT_FLOAT_EQ(back.speed, 1.5f);
    }
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_F(JsonManagerTest, ReadingRulesDifferBetweenClients) {
    AppCore::BuiltInJsonClient builtIn;
    AppCore::ExternalJsonClient external;
    Climber partial = builtIn.Deserialize<Climber>(R"({"level": 4, "extra": true})");
    EXPECT_EQ(partial.level, 4);
    EXPECT_EQ(partial.name, "lead");  // missing fields keep their values
    EXPECT_THROW(external.Deserialize<Climber>(R"({"level": 4})"), JsonError);
}

TEST_F(JsonManagerTest, BadTextIsAnErrorForTheCaller) {
    AppCore::BuiltInJsonClient builtIn;
    AppCore::ExternalJsonClient external;
    for (const AppCore::JsonClient* client : {static_cast<AppCore::JsonClient*>(&builtIn),
                                              static_cast<AppCore::JsonClient*>(&external)}) {
        // In turn: cut-off text, an array for an object, a string for a number, 2^32 (too big for
        // a 32-bit int), a fraction for an int, a number beyond double, a lone UTF-8 lead byte,
        // and NaN. The last puts its overflow under a key Climber doesn't have, and must still
        // throw.
        for (const char* text : {R"({"level": )", R"([1, 2])", R"({"level": "four", "name": "x"})",
                                 R"({"level": 4294967296, "name": "x"})", R"({"level": 2.5, "name": "x"})",
                                 R"({"level": 1e999, "name": "x"})", R"({"level": 1, "name": "caf)" "\xc3\"}",
                                 R"({"level": NaN, "name": "x"})", R"({"level": 1, "name": "x", "speed": -1e999})"})
            EXPECT_THROW(client->Deserialize<Climber>(text), JsonError) << text;
        // What JSON cannot hold fails with the converter's own error, naming the field.
        struct Unwritable {
            const char* field;
            std::function<void(Board&)> spoil;
        };
        const Unwritable unwritable[] = {
            {"speed", [](Board& b) { b.speed = std::numeric_limits<float>::quiet_NaN(); }},
            {"speed", [](Board& b) { b.speed = -std::numeric_limits<float>::infinity(); }},
            {"", [](Board& b) { b.leader.name = "caf\xc3"; }},
        };
        for (const Unwritable& u : unwritable) {
            Board board;
            u.spoil(board);
            try {
                client->Serialize(board);
                ADD_FAILURE() << "wrote " << u.field;
            } catch (const JsonError& e) {
                EXPECT_NE(std::string(e.what()).find(u.field), std::string::npos) << e.what();
            }
        }
    }
    try {
        // 99999999999 doesn't fit a 32-bit int. The error must give the whole path, with the
        // element's index, and not just the field's own name.
        builtIn.Deserialize<Board>(R"({"climbers": [{"level": 99999999999}]})");
        FAIL();
    } catch (const JsonError& e) {
        EXPECT_NE(std::string(e.what()).find("climbers[0].level"), std::string::npos) << e.what();
    }
}

TEST_F(JsonManagerTest, NoClientLogsAndEveryCallFails) {
    for (const char* settings : {"{}", R"({"json": {"enabled": false, "client": "BuiltIn"}})"}) {
        Relaunch();
        R().GetResources().SetRoot("");
        // Cleared before Boot because adding the manager logs the message; an entry from the
        // former pass would satisfy the check too.
        log.Clear();
        JsonManager& json = Boot(settings);
        EXPECT_EQ(json.Client(), nullptr);
        EXPECT_TRUE(log.Contains(LogLevel::Error, "JSON client wasn't assigned!")) << settings;
        Climber c;
        EXPECT_THROW(json.Serialize(c), JsonError);
        // The built-in client lets fields be missing, so "{}" is no bad text by itself: the error
        // comes from having no client.
        EXPECT_THROW(json.Deserialize<Climber>("{}"), JsonError);
    }
}
