/*
 * Gives the audio tests a running set of services, silent clips of a chosen length and short ways
 * to reach the groups, the layers and the stream pool. The constructor creates the services before
 * a test body starts; after a Relaunch() the test must call CreateServices() itself before using
 * the accessors.
 */
#pragma once
#include <memory>
#include <vector>

#include "RuntimeFixture.h"
#include "appcore/audio/AudioGroupManager.h"
#include "appcore/audio/AudioSettingsManager.h"
#include "appcore/audio/AudioStreamManager.h"
#include "engine/audio/SoundClip.h"

/// A headless runtime with the three audio services created in boot order.
class AudioFixture : public RuntimeFixture {
protected:
    AudioFixture() { CreateServices(); }

    // Keep the order: a service that is asked for too early comes up as a hot instance, and the
    // one added here later would be removed as a duplicate.
    void CreateServices() {
        R().CreateObject("AudioGroupManager")->AddComponent<AppCore::AudioGroupManager>();
        R().CreateObject("AudioSettingsManager")->AddComponent<AppCore::AudioSettingsManager>();
        R().CreateObject("AudioStreamManager")->AddComponent<AppCore::AudioStreamManager>();
    }

    // Silence at 1000 samples a second, so 0.5 seconds become 500 samples.
    static std::shared_ptr<Engine::SoundClip> Clip(double seconds, const char* name = "clip") {
        return Engine::SoundClip::FromFloat(name, std::vector<float>(static_cast<size_t>(seconds * 1000), 0.0f), 1,
                                            1000);
    }

    // The accessors dereference FindInstance() unchecked, so the services must exist.
    AppCore::AudioGroupManager& Groups() { return *AppCore::AudioGroupManager::FindInstance(); }
    AppCore::AudioSettingsManager& Master() { return *AppCore::AudioSettingsManager::FindInstance(); }
    AppCore::AudioSettingsLayer& MasterLayer() {
        return static_cast<AppCore::AudioSettingsLayer&>(Master().Settings());
    }
    // The cast reaches the setters of the concrete layer without checking the type, so the
    // container's settings must really be an AudioSettingsLayer.
    static AppCore::AudioSettingsLayer& LayerOf(AppCore::IAudioSettingsContainer* c) {
        return static_cast<AppCore::AudioSettingsLayer&>(c->Settings());
    }
    AppCore::Pool& StreamPool() { return *AppCore::AudioStreamManager::FindInstance()->StreamPool(); }
};
