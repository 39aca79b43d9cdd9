/*
 * Passes tone requests straight to the machine's speaker and constructs the global Speaker at
 * start-up.
 */
#include "io/SpeakerObjectType.h"

SpeakerObjectType Speaker;

const TypeDescriptor SpeakerObjectType::Descriptor = MakeTypeDescriptor<SpeakerObjectType>();

void SpeakerObjectType::SoundOn(Word Hz) { Pc().Sound(Hz); }

void SpeakerObjectType::SoundOff() { Pc().NoSound(); }

void StartStreamsUnit() { Speaker.Init(); }
