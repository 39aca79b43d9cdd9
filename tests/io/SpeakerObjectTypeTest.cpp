/*
 * Drives a speaker object and checks the tone left on the current machine together with the tone
 * events a headless front end records from it. The speaker is not handed a machine: it acts on
 * whichever one is in use, so a test can put another machine in place and keep the same speaker.
 * The fixture constructs the speaker before each test and ends it afterwards.
 */
#include "io/SpeakerObjectType.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/headless/HeadlessFrontEnd.h"
#include "tests/OnMachine.h"

using namespace toolbox;

namespace {

using Tone = platform::HeadlessFrontEnd::ToneEvent;

class SpeakerTest : public OnMachine {
 protected:
  SpeakerTest() { S.Init(); }
  ~SpeakerTest() override { S.Done(); }

  // PC belongs to the base class and so exists before this listener is attached to it.
  platform::HeadlessFrontEnd User{PC};
  SpeakerObjectType S;
};

}  // namespace

TEST_F(SpeakerTest, sound_on_sounds_until_sound_off) {
  S.SoundOn(440);
  EXPECT_EQ(PC.Tone(), 440);
  EXPECT_EQ(User.Tones(), (std::vector<Tone>{{440, true}}));
  S.SoundOff();
  EXPECT_EQ(PC.Tone(), 0);
  EXPECT_EQ(User.Tones(), (std::vector<Tone>{{440, true}, {0, false}}));
}

TEST_F(SpeakerTest, tone_changes_are_heard_and_repeats_are_not) {
  // Heard lists changes, not calls: 440 twice gives one event, and the second of two SoundOff
  // calls adds none.
  struct Case {
    const char* Name;
    std::vector<int> Calls;  // a frequency for SoundOn, -1 for SoundOff
    std::vector<Tone> Heard;
    Word ToneAfter;
  };
  const Case Cases[] = {
      {"sound off while silent", {-1}, {}, 0},
      {"a second sound on changes the frequency", {440, 880}, {{440, true}, {880, true}}, 880},
      {"the same frequency again", {440, 440}, {{440, true}}, 440},
      {"sound on at 0 Hz is silence", {0}, {}, 0},
      {"off twice", {440, -1, -1}, {{440, true}, {0, false}}, 0},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Each case gets a fresh, silent machine with its own listener, so no tone or event carries
    // over from the case before. S is the fixture's speaker throughout.
    platform::Machine M;
    platform::UseMachine Using(M);
    platform::HeadlessFrontEnd Listener(M);
    for (int Hz : C.Calls) {
      if (Hz < 0)
        S.SoundOff();
      else
        S.SoundOn(static_cast<Word>(Hz));
    }
    EXPECT_EQ(Listener.Tones(), C.Heard);
    EXPECT_EQ(M.Tone(), C.ToneAfter);
  }
}

TEST_F(SpeakerTest, nothing_stops_a_tone_but_sound_off) {
  S.SoundOn(1000);
  // Neither ending the speaker nor the machine's exit silences the tone; a program has to call
  // SoundOff itself.
  S.Done();
  PC.Exit();
  EXPECT_EQ(PC.Tone(), 1000);
  // The fixture's destructor calls Done again, so S is constructed anew for it.
  S.Init();
}

TEST_F(SpeakerTest, the_streams_unit_start_up_constructs_a_silent_speaker) {
  StartStreamsUnit();
  // Speaker is the unit's global object, separate from the fixture's S.
  EXPECT_TRUE(ObjectType::IsValid(&Speaker));
  EXPECT_EQ(Speaker.TypeName(), ShortString("ObjectType"));
  EXPECT_EQ(PC.Tone(), 0);
  EXPECT_TRUE(User.Tones().empty());
}
