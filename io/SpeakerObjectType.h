#pragma once
// SpeakerObjectType: the PC speaker, sounding a continuous tone until it is told to stop.
//
// The global Speaker is constructed by the streams unit's start-up with ObjectType's Init;
// nothing in the toolbox sounds it, and nothing stops a tone but SoundOff.

#include "core/ObjectType.h"
#include "io/StreamsUnit.h"

namespace toolbox {

class SpeakerObjectType : public ObjectType {
 public:
  static const TypeDescriptor Descriptor;

  // A tone of Hz hertz until SoundOff; a second SoundOn changes the frequency. 0 Hz is
  // silence.
  virtual void SoundOn(Word Hz);
  virtual void SoundOff();

 protected:
  const TypeDescriptor& OwnDescriptor() const override { return Descriptor; }
};

extern SpeakerObjectType Speaker;

}  // namespace toolbox
