/*
 * Synthesises a faded sine tone and plays it through SDL's queued audio, holding the device open
 * only around a ring. A ring opens the device if needed, queues the tone and starts a one-shot
 * timer. The timer posts an event of a type registered for this object, and the code that handles
 * events is to pass it to quieten, which closes the device. A failed open is remembered, so later
 * rings return at once.
 */
#include "console/window/bell.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "console/window/quiet_standard_error.h"

namespace nelto {
namespace {

constexpr int kSampleRate = 44100;
constexpr double kAmplitude = 0.25 * 32767;
constexpr int kFadeMilliseconds = 5;
constexpr std::uint32_t kQuietAfterMs = kBellMilliseconds + 100;

// Runs on SDL's timer thread, so it touches no member of Bell and only pushes an event, which SDL
// allows from another thread.
Uint32 postQuietEvent(Uint32 /*interval*/, void* param) {
    SDL_Event event{};
    event.type = static_cast<Uint32>(reinterpret_cast<std::uintptr_t>(param));
    SDL_PushEvent(&event);
    return 0;  // once
}

}  // namespace

std::vector<std::int16_t> bellTone(int sampleRate) {
    const int count = sampleRate * kBellMilliseconds / 1000;
    // At 44100 Hz this is 220 of 11025 samples; at least 1, because the envelope divides by it.
    const int fade = std::max(1, sampleRate * kFadeMilliseconds / 1000);
    std::vector<std::int16_t> samples(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const double envelope = std::min({1.0, double(i) / fade, double(count - 1 - i) / fade});
        const double phase = 2 * std::numbers::pi * kBellHz * i / sampleRate;
        samples[static_cast<std::size_t>(i)] =
            static_cast<std::int16_t>(std::lround(kAmplitude * envelope * std::sin(phase)));
    }
    return samples;
}

Bell::Bell() {
    timers_ = SDL_InitSubSystem(SDL_INIT_TIMER) == 0;
    const Uint32 type = SDL_RegisterEvents(1);
    if (type != static_cast<Uint32>(-1)) quietEvent_ = type;
}

Bell::~Bell() {
    if (timer_) SDL_RemoveTimer(timer_);
    close();
    if (timers_) SDL_QuitSubSystem(SDL_INIT_TIMER);
}

bool Bell::open() {
    if (device_) return true;
    if (unavailable_) return false;
    const QuietStandardError quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        unavailable_ = true;
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = kSampleRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 1024;
    SDL_AudioSpec have{};
    // The device may choose its own rate, which is why the tone is made for have.freq. SDL
    // converts format and channels itself, so the samples stay 16-bit mono.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device_ == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        unavailable_ = true;
        return false;
    }
    if (have.freq != toneRate_) {
        tone_ = bellTone(have.freq);
        toneRate_ = have.freq;
    }
    return true;
}

void Bell::close() {
    if (!device_) return;
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    device_ = 0;
}

void Bell::ring() {
    if (!open()) return;
    SDL_ClearQueuedAudio(device_);
    SDL_QueueAudio(device_, tone_.data(), static_cast<Uint32>(tone_.size() * sizeof tone_[0]));
    SDL_PauseAudioDevice(device_, 0);
    // Ringing again restarts the 350 ms wait, or the first ring's timer would fire during the
    // second tone.
    if (timer_) SDL_RemoveTimer(timer_);
    timer_ = 0;
    if (!timers_ || !quietEvent_) return;  // no way to be told: the device stays open
    timer_ = SDL_AddTimer(kQuietAfterMs, postQuietEvent,
                          reinterpret_cast<void*>(static_cast<std::uintptr_t>(quietEvent_)));
}

bool Bell::isQuietEvent(const SDL_Event& event) const {
    return quietEvent_ != 0 && event.type == quietEvent_;
}

void Bell::quieten() {
    // An event from an earlier ring may still arrive while a new tone is queued; the device then
    // stays open.
    if (device_ && SDL_GetQueuedAudioSize(device_) == 0) close();
}

}  // namespace nelto
