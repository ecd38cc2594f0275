#pragma once
// The bell of the window display: a short tone through SDL audio.

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace nelto {

inline constexpr int kBellHz = 880;
inline constexpr int kBellMilliseconds = 250;

// The bell's samples at the given rate: a sine tone of about a quarter second, faded in and
// out over a few milliseconds so that it does not click.
std::vector<std::int16_t> bellTone(int sampleRate);

// Opens the audio device at the first ring and keeps it paused between rings. Where there
// is no audio device, ringing does nothing and nothing fails.
class Bell {
  public:
    Bell() = default;
    Bell(const Bell&) = delete;
    Bell& operator=(const Bell&) = delete;
    ~Bell();

    // Starts the tone, from the beginning when it is already sounding.
    void ring();
    // True when the event is the one a ring posts after its tone has played.
    bool isQuietEvent(const SDL_Event& event) const;
    // Pauses the audio device once the tone has played, so that an idle program uses no CPU
    // for audio. Called for the event of isQuietEvent.
    void quieten();
    // True while the audio device plays (the tone, or the silence before quieten).
    bool sounding() const {
        return device_ != 0 && SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_PLAYING;
    }

  private:
    bool open();

    SDL_AudioDeviceID device_ = 0;
    SDL_TimerID timer_ = 0;
    std::uint32_t quietEvent_ = 0;
    bool tried_ = false;       // an attempt to open the audio device was made
    bool subsystems_ = false;  // the audio and timer subsystems were started
    std::vector<std::int16_t> tone_;
};

}  // namespace nelto
