#include "engine/audio/OpenAlOutput.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <vector>

#include "engine/Log.h"
#include "engine/audio/SoundClip.h"

namespace Engine {

std::unique_ptr<OpenAlOutput> OpenAlOutput::Open(const std::string& deviceName, std::string& why) {
    ALCdevice* device = alcOpenDevice(deviceName.empty() ? nullptr : deviceName.c_str());
    if (!device) {
        why = deviceName.empty() ? "no default output device" : "device '" + deviceName + "' could not be opened";
        return nullptr;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        why = "the output device refused a context";
        return nullptr;
    }
    std::unique_ptr<OpenAlOutput> out(new OpenAlOutput());
    out->_device = device;
    out->_context = context;
    const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER);
    out->_name = name ? name : "";
    // Distances are clamped at the reference distance, the usual falloff for games.
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    return out;
}

OpenAlOutput::~OpenAlOutput() {
    alcMakeContextCurrent(_context);
    for (auto& [clip, buffer] : _buffers) alDeleteBuffers(1, &buffer.id);
    for (ALuint id : _orphanBuffers) alDeleteBuffers(1, &id);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(_context);
    alcCloseDevice(_device);
}

bool OpenAlOutput::CheckError(const char* what) {
    const ALenum error = alGetError();
    if (error == AL_NO_ERROR) return false;
    if (!_errorLogged) {
        _errorLogged = true;
        const ALchar* text = alGetString(error);
        Log::Warning(std::string("Audio output: ") + what + " failed (" + (text ? text : "unknown error") + ")");
    }
    return true;
}

unsigned OpenAlOutput::CreateVoice() {
    alGetError();
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) return 0;
    return source;
}

void OpenAlOutput::DeleteVoice(unsigned voice) {
    if (!voice) return;
    alSourceStop(voice);
    alSourcei(voice, AL_BUFFER, 0);
    alDeleteSources(1, &voice);
    CheckError("deleting a voice");
}

unsigned OpenAlOutput::BufferFor(const SoundClip& clip) {
    auto it = _buffers.find(&clip);
    if (it != _buffers.end()) {
        if (it->second.clip == clip.Id()) return it->second.id;
        // Another clip now lives at this address; the old one is gone. A voice may still be
        // playing out its tail: then the buffer is freed later.
        alGetError();
        alDeleteBuffers(1, &it->second.id);
        if (alGetError() != AL_NO_ERROR) _orphanBuffers.push_back(it->second.id);
        _buffers.erase(it);
    }
    PurgeBuffers();
    const std::vector<std::int16_t> pcm = clip.ToPcm16();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    if (CheckError("making a sound buffer")) return 0;
    alBufferData(buffer, clip.Channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm.data(),
                 static_cast<ALsizei>(pcm.size() * sizeof(std::int16_t)), clip.SampleRate());
    if (CheckError("uploading a sound clip")) {
        alDeleteBuffers(1, &buffer);
        return 0;
    }
    _buffers[&clip] = Buffer{clip.Id(), buffer};
    return buffer;
}

void OpenAlOutput::PurgeBuffers() {
    std::erase_if(_orphanBuffers, [](ALuint id) {
        alGetError();
        alDeleteBuffers(1, &id);
        return alGetError() == AL_NO_ERROR;
    });
    for (auto it = _buffers.begin(); it != _buffers.end();) {
        if (EngineObject::Resolve(it->second.clip)) {
            ++it;
            continue;
        }
        alGetError();
        alDeleteBuffers(1, &it->second.id);
        // Still attached to a voice: keep it and try again later.
        if (alGetError() != AL_NO_ERROR) ++it;
        else it = _buffers.erase(it);
    }
}

void OpenAlOutput::Play(unsigned voice, const SoundClip& clip, double offset) {
    if (!voice) return;
    alSourceStop(voice);
    const ALuint buffer = BufferFor(clip);
    if (!buffer) return;
    alSourcei(voice, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcef(voice, AL_SEC_OFFSET, static_cast<ALfloat>(offset));
    alSourcePlay(voice);
    CheckError("starting a sound");
}

void OpenAlOutput::Stop(unsigned voice) {
    if (!voice) return;
    alSourceStop(voice);
    // Detached, so the clip's buffer can be freed while the voice waits for its next sound.
    alSourcei(voice, AL_BUFFER, 0);
    CheckError("stopping a sound");
}

void OpenAlOutput::SetPaused(unsigned voice, bool paused) {
    if (!voice) return;
    if (paused) {
        alSourcePause(voice);
    } else {
        ALint state = 0;
        alGetSourcei(voice, AL_SOURCE_STATE, &state);
        if (state == AL_PAUSED) alSourcePlay(voice);
    }
    CheckError("pausing a sound");
}

bool OpenAlOutput::IsSounding(unsigned voice) {
    if (!voice) return false;
    ALint state = AL_STOPPED;
    alGetSourcei(voice, AL_SOURCE_STATE, &state);
    CheckError("reading a voice's state");
    return state == AL_PLAYING;
}

void OpenAlOutput::Seek(unsigned voice, double offset) {
    if (!voice) return;
    alSourcef(voice, AL_SEC_OFFSET, static_cast<ALfloat>(offset));
    CheckError("moving a sound's position");
}

void OpenAlOutput::Apply(unsigned voice, const VoiceSettings& s) {
    if (!voice) return;
    alSourcef(voice, AL_GAIN, std::max(0.0f, s.gain));
    // The device's clock already stands still at pitch 0 or below; OpenAL needs a positive pitch.
    alSourcef(voice, AL_PITCH, std::max(s.pitch, 1e-3f));
    alSourcei(voice, AL_LOOPING, s.loop ? AL_TRUE : AL_FALSE);
    alSourcei(voice, AL_SOURCE_RELATIVE, s.placed ? AL_FALSE : AL_TRUE);
    const glm::vec3 p = s.placed ? s.position : glm::vec3(0.0f);
    alSource3f(voice, AL_POSITION, p.x, p.y, p.z);
    // A voice that is not placed sits on the listener: the default reference distance of 1 keeps
    // it at full gain under the clamped falloff. A reference distance of 0 is silence in the
    // browser's panner (the desktop library treats it as no falloff), so it is never passed on.
    const float minDistance = s.placed ? std::max(kMinReferenceDistance, s.minDistance) : 1.0f;
    alSourcef(voice, AL_REFERENCE_DISTANCE, minDistance);
    alSourcef(voice, AL_MAX_DISTANCE, std::max(minDistance, s.maxDistance));
    CheckError("setting a voice");
}

void OpenAlOutput::SetListener(const glm::vec3& position, const glm::vec3& forward, const glm::vec3& up) {
    alListener3f(AL_POSITION, position.x, position.y, position.z);
    const ALfloat orientation[6] = {forward.x, forward.y, forward.z, up.x, up.y, up.z};
    alListenerfv(AL_ORIENTATION, orientation);
    CheckError("placing the listener");
}

}  // namespace Engine
