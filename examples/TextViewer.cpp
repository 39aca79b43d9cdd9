#include "examples/TextViewer.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "containers/NodeObjectType.h"
#include "examples/FileStreamObjectType.h"
#include "examples/LineTextObjectType.h"
#include "input/KeyboardObjectType.h"
#include "input/MouseObjectType.h"
#include "platform/Pc.h"
#include "platform/Registers.h"
#include "screen/ScreenObjectType.h"
#include "screen/WindowObjectType.h"
#include "strings/StringFunctions.h"
#include "toolbox/Program.h"

namespace {

using Clock = std::chrono::steady_clock;

// The screen: a title row, the text rows with the scroll bar in the last column, and a
// status row.
constexpr Byte TitleRow = 1;
constexpr Byte FirstRow = 2;
constexpr Byte LastRow = 24;
constexpr Byte StatusRow = 25;
constexpr Byte TextWidth = 79;
constexpr Byte BarColumn = 80;
constexpr Word PageLines = LastRow - FirstRow + 1;
// The track runs between the two arrows.
constexpr Byte TrackFirst = FirstRow + 1;
constexpr Byte TrackLast = LastRow - 1;
constexpr Word TrackCells = TrackLast - TrackFirst + 1;

constexpr Byte TitleAttr = 0x1E;   // yellow on blue
constexpr Byte TextAttr = 0x17;    // light grey on blue
constexpr Byte StatusAttr = 0x30;  // black on cyan
constexpr Byte BarAttr = 0x13;     // cyan on blue

// Code page 437: the arrows, the track and the thumb.
constexpr Byte UpArrow = 0x1E;
constexpr Byte DownArrow = 0x1F;
constexpr Byte TrackCell = 0xB1;
constexpr Byte ThumbCell = 0xDB;

constexpr Word EscapeKey = 0x011B;
// Scan codes of the keys that move, as interrupt 16h gives them in AH.
constexpr Byte UpScan = 0x48;
constexpr Byte DownScan = 0x50;
constexpr Byte PageUpScan = 0x49;
constexpr Byte PageDownScan = 0x51;
constexpr Byte HomeScan = 0x47;
constexpr Byte EndScan = 0x4F;

constexpr Word TabWidth = 8;

Word TakeKey() {
  platform::Registers R;
  R.AX = 0x0000;
  platform::Interrupt(0x16, R);
  return R.AX;
}

ShortString Number(long N) { return ShortString(std::to_string(N)); }

class Viewer {
 public:
  // What the title says of the file besides its lines.
  struct Notes {
    bool Complete = true;  // every line fitted in memory
    bool Text = true;      // no NUL byte at its start
  };

  Viewer(LineTextObjectType& Text, WindowObjectType& Window, const char* Title, Notes Said,
         TextViewerTiming Repeat)
      : Lines(Text), Area(Window), Count(Text.Count()), Name(Title), About(Said), Timing(Repeat) {}

  void Run() {
    Screen.HideCursor();
    DrawTitle();
    Draw();
    Mouse.Show();
    for (;;) {
      if (Keyboard.KeyPressed()) {
        const Word Key = TakeKey();
        if (Key == EscapeKey) break;
        OnKey(Key);
      }
      FollowMouse();
    }
  }

 private:
  enum class Held { Nothing, LineUp, LineDown, PageUp, PageDown, Thumb };

  Word MaxTop() const { return Count > PageLines ? static_cast<Word>(Count - PageLines + 1) : 1; }

  void ScrollTo(long NewTop) {
    const auto Clamped = static_cast<Word>(std::clamp<long>(NewTop, 1, MaxTop()));
    if (Clamped == Top) return;
    Top = Clamped;
    Draw();
  }

  void OnKey(Word Key) {
    const auto Ascii = static_cast<Byte>(Key & 0xFF);
    if (Ascii != 0 && Ascii != 0xE0) return;
    switch (static_cast<Byte>(Key >> 8)) {
      case UpScan:
        ScrollTo(long{Top} - 1);
        break;
      case DownScan:
        ScrollTo(long{Top} + 1);
        break;
      case PageUpScan:
        ScrollTo(long{Top} - PageLines);
        break;
      case PageDownScan:
        ScrollTo(long{Top} + PageLines);
        break;
      case HomeScan:
        ScrollTo(1);
        break;
      case EndScan:
        ScrollTo(MaxTop());
        break;
      default:
        break;
    }
  }

  // The thumb's first cell and its length in the track: the whole track while every line
  // shows, none without lines.
  Word ThumbLength() const {
    if (Count == 0) return 0;
    if (Count <= PageLines) return TrackCells;
    return static_cast<Word>(std::max<long>(1, long{TrackCells} * PageLines / Count));
  }
  Word ThumbStart() const {
    const Word Room = static_cast<Word>(TrackCells - ThumbLength());
    if (MaxTop() == 1) return TrackFirst;
    return static_cast<Word>(TrackFirst + long{Room} * (Top - 1) / (MaxTop() - 1));
  }
  // The top line that puts the thumb's first cell at Row.
  long TopForThumbAt(long Row) const {
    const long Room = TrackCells - ThumbLength();
    if (Room <= 0) return 1;
    const long Cell = std::clamp<long>(Row - TrackFirst, 0, Room);
    return 1 + (Cell * (MaxTop() - 1) + Room / 2) / Room;
  }

  // What a press of the left button at (Column, Row) does; Nothing off the scroll bar.
  Held Pressed(Word Column, Word Row) {
    if (Column != BarColumn || Row < FirstRow || Row > LastRow) return Held::Nothing;
    if (Row == FirstRow) return Held::LineUp;
    if (Row == LastRow) return Held::LineDown;
    if (Row < ThumbStart()) return Held::PageUp;
    if (Row >= ThumbStart() + ThumbLength()) return Held::PageDown;
    GrabOffset = static_cast<long>(Row) - ThumbStart();
    return Held::Thumb;
  }

  void Act(Held What, Word Row) {
    switch (What) {
      case Held::LineUp:
        ScrollTo(long{Top} - 1);
        break;
      case Held::LineDown:
        ScrollTo(long{Top} + 1);
        break;
      // A page while the thumb has not reached the pointer.
      case Held::PageUp:
        if (Row < ThumbStart()) ScrollTo(long{Top} - PageLines);
        break;
      case Held::PageDown:
        if (Row >= ThumbStart() + ThumbLength()) ScrollTo(long{Top} + PageLines);
        break;
      case Held::Thumb:
        ScrollTo(TopForThumbAt(long{Row} - GrabOffset));
        break;
      case Held::Nothing:
        break;
    }
  }

  // Presses are counted by the driver, so a click that begins and ends between two looks
  // at the buttons still scrolls; a button held on an arrow or the track repeats, and the
  // thumb follows the pointer while it is held there.
  void FollowMouse() {
    const Press P = LeftPresses();
    const bool Down = Mouse.LeftPressed();
    const auto Now = Clock::now();
    if (P.Count > 0) {
      // Pressing the thumb takes hold of it; only moving it scrolls.
      for (Word I = 0; I < P.Count; ++I) {
        Holding = Pressed(P.Column, P.Row);
        if (Holding != Held::Thumb) Act(Holding, P.Row);
      }
      DragRow = P.Row;
      NextRepeat = Now + Timing.RepeatDelay;
      if (!Down) Holding = Held::Nothing;
      return;
    }
    if (!Down || Holding == Held::Nothing) {
      Holding = Held::Nothing;
      return;
    }
    const Word Row = Mouse.GetRow();
    if (Holding == Held::Thumb) {
      if (Row != DragRow) Act(Holding, Row);
      DragRow = Row;
    } else if (Now >= NextRepeat && Mouse.GetColumn() == BarColumn) {
      Act(Holding, Row);
      NextRepeat = Now + Timing.RepeatEvery;
    }
  }

  struct Press {
    Word Count;
    Word Column;
    Word Row;
  };
  // The driver's left-button presses since it was last asked (function 05h), and the cell of
  // the last one: 8 driver points a cell in the text mode.
  static Press LeftPresses() {
    platform::Registers R;
    R.AX = 0x0005;
    R.BX = 0;
    platform::Interrupt(0x33, R);
    return {R.BX, static_cast<Word>(R.CX / 8 + 1), static_cast<Word>(R.DX / 8 + 1)};
  }

  // The file's name, then what is shown of it; a name too long for the row gives up its
  // start, so that what is said of the file shows whole.
  void DrawTitle() {
    std::string Tail = " - " + std::to_string(Count) + (Count == 1 ? " line" : " lines");
    Tail += ", sorted";
    if (!About.Text) Tail += "; not a text file, shown as it is";
    if (!About.Complete) Tail += " (the rest did not fit in memory)";
    std::string File = Name;
    const std::size_t Width = TextColumns - 1u;  // after the blank that starts the row
    const std::size_t Room = Width > Tail.size() ? Width - Tail.size() : 0;
    if (File.size() > Room) File = Room > 3 ? "..." + File.substr(File.size() - (Room - 3)) : "";
    const ShortString Title(" " + File + Tail);
    Screen.PrintAtAttr(1, TitleRow, AlignLeft(Title, TextColumns), TitleAttr);
  }

  // The lines from Top drawn into the window off the screen, then shown at once; the
  // scroll bar and the status row after them.
  void Draw() {
    ShortString Line;
    for (Word I = 0; I < PageLines; ++I) {
      const long Index = long{Top} + I;
      if (Index <= Count) {
        Lines.GetItem(static_cast<Word>(Index), &Line);
      } else {
        Line = ShortString();
      }
      Area.PrintAtAttr(1, static_cast<Byte>(FirstRow + I), AlignLeft(Line, TextWidth), TextAttr);
    }
    Area.PutBack();
    DrawBar();
    ShortString Status(" Lines ");
    const long Last = std::min<long>(long{Top} + PageLines - 1, Count);
    Status += Count == 0 ? ShortString("0") : Number(Top) + "-" + Number(Last);
    Status += " of ";
    Status += Number(Count);
    Status += "   \x18\x19 PgUp PgDn Home End, or the scroll bar   Esc ends";
    Screen.PrintAtAttr(1, StatusRow, AlignLeft(Status, TextColumns), StatusAttr);
  }

  void DrawBar() {
    Screen.PutChar(BarColumn, FirstRow, UpArrow);
    Screen.PutChar(BarColumn, LastRow, DownArrow);
    const Word Start = ThumbStart();
    const Word End = static_cast<Word>(Start + ThumbLength());
    for (Word Row = TrackFirst; Row <= TrackLast; ++Row)
      Screen.PutChar(BarColumn, static_cast<Byte>(Row),
                     Row >= Start && Row < End ? ThumbCell : TrackCell);
    for (Byte Row = FirstRow; Row <= LastRow; ++Row) Screen.PutAttr(BarColumn, Row, BarAttr);
  }

  LineTextObjectType& Lines;
  WindowObjectType& Area;
  const Word Count;
  const char* Name;
  Notes About;
  TextViewerTiming Timing;
  Word Top = 1;
  Held Holding = Held::Nothing;
  long GrabOffset = 0;
  Word DragRow = 0;
  Clock::time_point NextRepeat{};
};

// Builds the text one line at a time from the bytes of the file.
class LineBuilder {
 public:
  explicit LineBuilder(LineTextObjectType& Into) : T(Into) {}

  // False when the text had no room for a line.
  bool Take(Byte C) {
    if (CarriageReturn) {
      CarriageReturn = false;
      if (C == '\n') return Finish();
      if (!Put('\r')) return false;
    }
    switch (C) {
      case '\r':
        // Dropped if an LF follows, kept otherwise.
        CarriageReturn = true;
        return true;
      case '\n':
        return Finish();
      case '\t':
        do {
          if (!Put(' ')) return false;
        } while (Column % TabWidth != 0);
        return true;
      default:
        return Put(C);
    }
  }
  // The end of the file: a last line without its line end.
  bool End() {
    if (CarriageReturn && !Put('\r')) return false;
    CarriageReturn = false;
    return Line.Length() == 0 || Finish();
  }

 private:
  bool Finish() {
    Column = 0;
    return Add(false);
  }
  bool Put(Byte C) {
    // A line longer than an element holds goes on in the next one.
    if (Line.Length() == ShortString::MaxLength && !Add(true)) return false;
    Line[Line.Length() + 1u] = C;
    Line.SetLength(Line.Length() + 1u);
    ++Column;
    return true;
  }
  // The text refuses a line when the heap is short or it holds all it can; a line it takes
  // becomes its last node. GoesOn: the line goes on in the next element.
  bool Add(bool GoesOn) {
    NodeObjectType* Before = T.LastNode();
    if (GoesOn)
      T.AddGoingOn(&Line);
    else
      T.Add(&Line);
    NodeObjectType* After = T.LastNode();
    Line.SetLength(0);
    return After != nullptr && After != Before;
  }

  LineTextObjectType& T;
  ShortString Line;
  Word Column = 0;
  bool CarriageReturn = false;
};

}  // namespace

bool LooksLikeText(FileStreamObjectType& S) {
  std::array<Byte, TextTestBytes> Start;
  S.Seek(0);
  S.Read(Start.data(), static_cast<Word>(Start.size()));
  const Word Got = S.LastCount();
  S.Seek(0);
  return std::memchr(Start.data(), 0, Got) == nullptr;
}

bool ReadFileLines(FileStreamObjectType& S, LineTextObjectType& T) {
  std::array<Byte, 4096> Buffer;
  LineBuilder Builder(T);
  while (!S.IsEOF()) {
    S.Read(Buffer.data(), static_cast<Word>(Buffer.size()));
    const Word Got = S.LastCount();
    if (Got == 0) break;
    for (Word I = 0; I < Got; ++I)
      if (!Builder.Take(Buffer[I])) return false;
  }
  return Builder.End();
}

int TextViewerProgram(int File, const char* Name, TextViewerTiming Timing) {
  // The window is taken first: the lines may fill the heap.
  FileStreamObjectType Stream;
  WindowObjectType Area;
  LineTextObjectType Lines;
  const bool Ready =
      Stream.InitDescriptor(File) && Area.InitRect(1, FirstRow, TextWidth, LastRow) && Lines.Init();
  if (!Ready) {
    if (ObjectType::IsValid(&Stream)) Stream.Done();
    if (ObjectType::IsValid(&Area)) Area.Done();
    return 1;
  }
  Viewer::Notes About;
  About.Text = LooksLikeText(Stream);
  About.Complete = ReadFileLines(Stream, Lines);
  Stream.Done();
  Lines.Sort(OrderAscending, SortByMerge);
  Viewer(Lines, Area, Name, About, Timing).Run();
  Lines.Done();
  Area.Done();
  Mouse.Hide();
  Screen.ClearScreen();
  Screen.ApplyState();
  return 0;
}
