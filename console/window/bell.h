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

// Opens the audio device for each ring and closes it again once the tone has played, so that
// an idle program keeps no audio thread busy. Where there is no audio device, ringing does
// nothing and nothing fails; it is not tried again.
class Bell {
  public:
    Bell();
    Bell(const Bell&) = delete;
    Bell& operator=(const Bell&) = delete;
    ~Bell();

    // Starts the tone, from the beginning when it is already sounding.
    void ring();
    // True when the event is the one a ring posts after its tone has played.
    bool isQuietEvent(const SDL_Event& event) const;
    // Closes the audio device if the tone has played. Called for the event of isQuietEvent.
    void quieten();
    // True while the audio device is open and playing.
    bool sounding() const {
        return device_ != 0 && SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_PLAYING;
    }

  private:
    bool open();
    void close();

    SDL_AudioDeviceID device_ = 0;
    SDL_TimerID timer_ = 0;
    std::uint32_t quietEvent_ = 0;  // 0 when no event type could be had
    bool unavailable_ = false;      // there is no audio device
    bool timers_ = false;           // the timer subsystem was started
    int toneRate_ = 0;
    std::vector<std::int16_t> tone_;
};

}  // namespace nelto
