/*
 * Passes tones to the platform's Sound, where frequency 0 means silence, and constructs the global
 * Speaker at start-up.
 */
#include "io/SpeakerObjectType.h"

namespace toolbox {

SpeakerObjectType Speaker;

const TypeDescriptor SpeakerObjectType::Descriptor = MakeTypeDescriptor<SpeakerObjectType>();

void SpeakerObjectType::SoundOn(Word Hz) { platform::Sound(Hz); }

void SpeakerObjectType::SoundOff() { platform::Sound(0); }

void StartStreamsUnit() { Speaker.Init(); }

}  // namespace toolbox
