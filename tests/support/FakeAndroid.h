/*
 * Stands in for the Java side of Android in tests. Lookups hand out fixed object handles, or an
 * empty one when the matching switch is off, and each lookup or call adds a line to a shared list
 * in the order it happens. Tests set the switches before running the code under test, then compare
 * the list, or the part of it that Effects() leaves.
 */
#pragma once
#include <string>
#include <vector>

#include "engine/android/AndroidPlatform.h"

/// An Android that records every call as one line, e.g. "vibrate(J)V 20" or
/// "createOneShot(JI)Landroid/os/VibrationEffect; 20 40". Which pieces exist is configurable.
class FakeAndroid : public Engine::AndroidPlatform {
public:
    // The reported system text, which a test can replace to pose as another Android release.
    std::string operatingSystem = "Android OS 8.0.0 / API-26 (OPR6.170623.013/4283548)";
    bool hasActivity = true;
    bool hasVibrator = true;
    bool hasEffectClass = true;
    bool effectsBuild = true;
    std::vector<std::string> calls;

    // Distinct handles, so that each method can tell which object it was called on.
    static constexpr Engine::AndroidObject Player{1}, Activity{2}, Vibrator{3}, EffectClass{4}, Effect{5};

    bool IsAvailable() const override { return true; }
    Engine::AndroidObject FindClass(const std::string& name) override {
        calls.push_back("FindClass " + name);
        if (name == "android.os.VibrationEffect") return hasEffectClass ? EffectClass : Engine::AndroidObject{};
        // Any name other than the effect class yields the player class; the name asked for shows
        // up only in the recorded line.
        return Player;
    }
    Engine::AndroidObject GetStaticObjectField(Engine::AndroidObject cls, const std::string& name,
                                               const std::string&) override {
        calls.push_back("GetStatic " + name);
        // The activity is found only through the player class and this field name; a wrong class
        // or name gives an empty handle, as a missing activity does.
        return cls == Player && name == "currentActivity" && hasActivity ? Activity : Engine::AndroidObject{};
    }
    Engine::AndroidObject CallObjectMethod(Engine::AndroidObject target, const std::string& name,
                                           const std::string& signature, const Engine::AndroidArgs& args) override {
        calls.push_back(Line(name, signature, args));
        // The service name in args is recorded but not checked, so a test has to look at the line
        // for it.
        return target == Activity && name == "getSystemService" && hasVibrator ? Vibrator : Engine::AndroidObject{};
    }
    Engine::AndroidObject CallStaticObjectMethod(Engine::AndroidObject cls, const std::string& name,
                                                 const std::string& signature, const Engine::AndroidArgs& args) override {
        calls.push_back(Line(name, signature, args));
        // Any static method on the effect class succeeds while effectsBuild is set; which one was
        // called can be seen from the recorded line.
        return cls == EffectClass && effectsBuild ? Effect : Engine::AndroidObject{};
    }
    void CallVoidMethod(Engine::AndroidObject target, const std::string& name, const std::string& signature,
                        const Engine::AndroidArgs& args) override {
        // A call on anything but the vibrator is marked, e.g. "?vibrate(J)V 20", so it cannot
        // match the expected line.
        calls.push_back((target == Vibrator ? "" : "?") + Line(name, signature, args));
    }
    std::string OperatingSystem() const override { return operatingSystem; }
    void VibrateDefault() override { calls.push_back("VibrateDefault"); }

    /// The calls after the start-up lookups of the activity and the vibrator.
    std::vector<std::string> Effects() const {
        std::vector<std::string> out;
        for (const auto& c : calls)
            if (c.rfind("FindClass org.", 0) != 0 && c.rfind("GetStatic ", 0) != 0 && c.rfind("getSystemService", 0) != 0)
                out.push_back(c);
        return out;
    }

private:
    static std::string Line(const std::string& name, const std::string& signature, const Engine::AndroidArgs& args) {
        std::string line = name + signature;
        for (const auto& arg : args) line += " " + Text(arg);
        return line;
    }
    // The overload is chosen by the type held. Both integer widths print alike, so the signature
    // is what tells them apart; strings get quotes, so "5" differs from 5, and a handle prints as
    // # and its id.
    static std::string Text(const Engine::AndroidValue& v) {
        struct {
            std::string operator()(bool b) const { return b ? "true" : "false"; }
            std::string operator()(std::int32_t i) const { return std::to_string(i); }
            std::string operator()(std::int64_t i) const { return std::to_string(i); }
            std::string operator()(const std::string& s) const { return "\"" + s + "\""; }
            std::string operator()(const std::vector<std::int64_t>& a) const { return Join(a); }
            std::string operator()(const std::vector<std::int32_t>& a) const { return Join(a); }
            std::string operator()(Engine::AndroidObject o) const { return "#" + std::to_string(o.id); }
        } visitor;
        return std::visit(visitor, v);
    }
    // The values 0, 20, 40 become "[0,20,40]", and an empty array becomes "[]".
    template <class T>
    static std::string Join(const std::vector<T>& a) {
        std::string s = "[";
        for (size_t i = 0; i < a.size(); ++i) s += (i ? "," : "") + std::to_string(a[i]);
        return s + "]";
    }
};
