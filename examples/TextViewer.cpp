#include "examples/TextViewer.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "containers/NodeObjectType.h"
#include "examples/LineTextObjectType.h"
#include "input/KeyboardObjectType.h"
#include "input/MouseObjectType.h"
#include "io/FileStreamObjectType.h"
#include "platform/Cp437.h"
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
constexpr Byte MarkAttr = 0x1E;    // yellow on blue

// Code page 437: the arrows, the track and the thumb.
constexpr Byte UpArrow = 0x1E;
constexpr Byte DownArrow = 0x1F;
constexpr Byte TrackCell = 0xB1;
constexpr Byte ThumbCell = 0xDB;
// In the last text column of a row whose line goes on past the window's edge.
constexpr Byte GoesOnMark = 0xAF;  // the right-pointing double angle

constexpr Word EscapeKey = 0x011B;
// Scan codes of the keys that move, as interrupt 16h gives them in AH.
constexpr Byte UpScan = 0x48;
constexpr Byte DownScan = 0x50;
constexpr Byte PageUpScan = 0x49;
constexpr Byte PageDownScan = 0x51;
constexpr Byte HomeScan = 0x47;
constexpr Byte EndScan = 0x4F;
constexpr Byte LeftScan = 0x4B;
constexpr Byte RightScan = 0x4D;
// With Ctrl held: the BIOS has codes of their own for these (with Shift it gives the
// plain ones).
constexpr Byte CtrlLeftScan = 0x73;
constexpr Byte CtrlRightScan = 0x74;
constexpr Byte CtrlHomeScan = 0x77;
constexpr Byte CtrlEndScan = 0x75;
constexpr Byte CtrlPageUpScan = 0x84;
constexpr Byte CtrlPageDownScan = 0x76;
// Ctrl with Left or Right moves by half the window.
constexpr long SideStep = 40;

constexpr Word TabWidth = 8;

Word TakeKey() {
  platform::Registers R;
  R.AX = 0x0000;
  platform::Interrupt(0x16, R);
  return R.AX;
}

class LineBuilder {
 public:
  // InCharacters: a tab's columns count characters of UTF-8 as long as the bytes are it.
  LineBuilder(LineTextObjectType& Into, bool InCharacters) : T(Into), Characters(InCharacters) {}

  // False when the text had no room for a line.
  bool Take(Byte C) {
    Check(C);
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
        if (Uncounted) TabAfterUncounted = true;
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
    if (Pending != 0) Valid = false;  // the file ends inside a character
    if (CarriageReturn && !Put('\r')) return false;
    CarriageReturn = false;
    return Line.Length() == 0 || Finish();
  }

  // What the bytes taken were; and whether a tab's columns may have counted characters of
  // a file that is not UTF-8 after all.
  LineCharacters Found() const {
    return !Valid ? LineCharacters::Bytes : Wide ? LineCharacters::Utf8 : LineCharacters::Ascii;
  }
  bool TabsMiscounted() const { return !Valid && TabAfterUncounted; }

 private:
  // Follows the bytes as UTF-8 until one breaks it.
  void Check(Byte C) {
    if (!Valid || (Pending == 0 && C < 0x80)) return;
    Sequence[Pending++] = static_cast<char>(C);
    const platform::Utf8Character Read =
        platform::ReadUtf8(std::string_view(Sequence.data(), Pending));
    if (Read.Is == platform::Utf8Character::Kind::Short) return;
    Valid = Read.Is == platform::Utf8Character::Kind::Whole;
    Wide = true;
    Pending = 0;
  }
  bool Finish() {
    Column = 0;
    Uncounted = false;
    return Add(false);
  }
  bool Put(Byte C) {
    // A line longer than an element holds goes on in the next one.
    if (Line.Length() == ShortString::MaxLength && !Add(true)) return false;
    Line[Line.Length() + 1u] = C;
    Line.SetLength(Line.Length() + 1u);
    // A UTF-8 character's continuation bytes take no column of their own.
    if (Characters && Valid && (C & 0xC0) == 0x80)
      Uncounted = true;
    else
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
  const bool Characters;
  ShortString Line;
  Word Column = 0;
  bool CarriageReturn = false;
  // UTF-8: the bytes of a character begun, whether all so far were valid and any went
  // beyond ASCII.
  std::array<char, 4> Sequence{};
  std::size_t Pending = 0;
  bool Valid = true;
  bool Wide = false;
  // A byte of this line took no column; a tab came after such a byte.
  bool Uncounted = false;
  bool TabAfterUncounted = false;
};

// What the viewer shows of one line: its cells from a column on, decoded from the bytes of
// its pieces when it is UTF-8.
class LineCells {
 public:
  LineCells(bool FromUtf8, long FirstColumn, Byte Count)
      : Utf8(FromUtf8), Left(FirstColumn), Width(Count) {}

  // The cells of the line that starts at First; the row blank after its end.
  void Read(NodeObjectType* First) {
    Cells.fill(' ');
    Column = 0;
    More = false;
    Pending = 0;
    ShortString Piece;
    for (NodeObjectType* N = First; N != nullptr && !More; N = LineTextObjectType::NextPiece(N)) {
      N->GetData(&Piece);
      for (std::size_t I = 1; I <= Piece.Length() && !More; ++I) Take(Piece[I]);
    }
    if (Pending != 0 && !More) Cell(ReplacementGlyph);
  }
  // The number of cells the line that starts at First takes.
  static long WidthOf(NodeObjectType* First, bool Utf8) {
    long Cells = 0;
    ShortString Piece;
    for (NodeObjectType* N = First; N != nullptr; N = LineTextObjectType::NextPiece(N)) {
      N->GetData(&Piece);
      for (std::size_t I = 1; I <= Piece.Length(); ++I)
        if (!Utf8 || (Piece[I] & 0xC0) != 0x80) ++Cells;
    }
    return Cells;
  }

  std::array<Byte, TextWidth> Cells{};
  bool More = false;  // the line goes on past the last cell

 private:
  void Take(Byte B) {
    if (!Utf8 || (Pending == 0 && B < 0x80)) {
      Cell(B);
      return;
    }
    Sequence[Pending++] = static_cast<char>(B);
    const std::size_t Count = Pending;
    const platform::Utf8Character C = platform::ReadUtf8(std::string_view(Sequence.data(), Count));
    if (C.Is == platform::Utf8Character::Kind::Short) return;
    Pending = 0;
    if (C.Is == platform::Utf8Character::Kind::Whole) {
      Cell(GlyphOf(C.Code));
      return;
    }
    // Bytes that are no character (not in a file found to be UTF-8): one replacement for
    // those, and the byte that broke them read afresh.
    Cell(ReplacementGlyph);
    if (C.Length < Count) Take(B);
  }
  void Cell(Byte Glyph) {
    if (Column >= Left + Width) {
      More = true;
      return;
    }
    if (Column >= Left) Cells[static_cast<std::size_t>(Column - Left)] = Glyph;
    ++Column;
  }

  const bool Utf8;
  const long Left;
  const Byte Width;
  long Column = 0;
  std::array<char, 4> Sequence{};
  std::size_t Pending = 0;
};

// A line as the viewer shows it: its first element and the cells it takes.
struct ShownLine {
  NodeObjectType* First;
  long Width;
};

class Viewer {
 public:
  // What the title says of the file besides its lines.
  struct Notes {
    bool Complete = true;  // every line fitted in memory
    bool Text = true;      // no NUL byte at its start
    LineCharacters Characters = LineCharacters::Ascii;
  };

  Viewer(LineTextObjectType& Text, WindowObjectType& Window, const char* Title, Notes Said,
         TextViewerTiming Repeat)
      : Area(Window), Name(Title), About(Said), Timing(Repeat) {
    // The text's lines in their order, each with its width; a line of many pieces is one.
    const bool Utf8 = About.Characters == LineCharacters::Utf8;
    NodeObjectType* const Last = Text.LastNode();
    for (NodeObjectType* N = Text.FirstNode(); N != nullptr; N = N == Last ? nullptr : N->GetNext())
      if (LineTextObjectType::StartsLine(N)) {
        Shown.push_back({N, LineCells::WidthOf(N, Utf8)});
        Widest = std::max(Widest, Shown.back().Width);
      }
    Count = static_cast<long>(Shown.size());
  }

  void Run() {
    Screen.HideCursor();
    DrawTitle();
    Draw();
    // The pointer starts where the driver's reset puts it, in the middle of the screen.
    Mouse.Reset();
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

  long MaxTop() const { return Count > PageLines ? Count - PageLines + 1 : 1; }
  // The first column shown may go as far as shows the widest line's end.
  long MaxLeft() const { return std::max<long>(0, Widest - TextWidth); }
  // The widest of the lines on the window now.
  long WidestShown() const {
    long W = 0;
    for (long I = Top; I < Top + PageLines && I <= Count; ++I)
      W = std::max(W, Shown[static_cast<std::size_t>(I - 1)].Width);
    return W;
  }

  void ScrollTo(long NewTop) { MoveTo(NewTop, Left); }
  void ScrollSideways(long NewLeft) { MoveTo(Top, NewLeft); }
  void MoveTo(long NewTop, long NewLeft) {
    const long ClampedTop = std::clamp<long>(NewTop, 1, MaxTop());
    const long ClampedLeft = std::clamp<long>(NewLeft, 0, MaxLeft());
    if (ClampedTop == Top && ClampedLeft == Left) return;
    Top = ClampedTop;
    Left = ClampedLeft;
    Draw();
  }

  void OnKey(Word Key) {
    const auto Ascii = static_cast<Byte>(Key & 0xFF);
    if (Ascii != 0 && Ascii != 0xE0) return;
    switch (static_cast<Byte>(Key >> 8)) {
      case UpScan:
        ScrollTo(Top - 1);
        break;
      case DownScan:
        ScrollTo(Top + 1);
        break;
      case PageUpScan:
        ScrollTo(Top - PageLines);
        break;
      case PageDownScan:
        ScrollTo(Top + PageLines);
        break;
      case CtrlHomeScan:
      case CtrlPageUpScan:
        ScrollTo(1);
        break;
      case CtrlEndScan:
      case CtrlPageDownScan:
        ScrollTo(MaxTop());
        break;
      case LeftScan:
        ScrollSideways(Left - 1);
        break;
      case RightScan:
        ScrollSideways(Left + 1);
        break;
      case CtrlLeftScan:
        ScrollSideways(Left - SideStep);
        break;
      case CtrlRightScan:
        ScrollSideways(Left + SideStep);
        break;
      case HomeScan:
        ScrollSideways(0);
        break;
      case EndScan:
        // The widest line shown ends at the window's edge; lines narrower than the window
        // stay where they are.
        ScrollSideways(std::max<long>(0, WidestShown() - TextWidth));
        break;
      default:
        break;
    }
  }

  // The thumb's first cell and its length in the track: the whole track while every line
  // shows, none without lines.
  long ThumbLength() const {
    if (Count == 0) return 0;
    if (Count <= PageLines) return TrackCells;
    return std::max<long>(1, long{TrackCells} * PageLines / Count);
  }
  long ThumbStart() const {
    const long Room = TrackCells - ThumbLength();
    if (MaxTop() == 1) return TrackFirst;
    return TrackFirst + Room * (Top - 1) / (MaxTop() - 1);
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
    GrabOffset = long{Row} - ThumbStart();
    return Held::Thumb;
  }

  void Act(Held What, Word Row) {
    switch (What) {
      case Held::LineUp:
        ScrollTo(Top - 1);
        break;
      case Held::LineDown:
        ScrollTo(Top + 1);
        break;
      // A page while the thumb has not reached the pointer.
      case Held::PageUp:
        if (Row < ThumbStart()) ScrollTo(Top - PageLines);
        break;
      case Held::PageDown:
        if (Row >= ThumbStart() + ThumbLength()) ScrollTo(Top + PageLines);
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
    const LineCharacters Characters = About.Characters;
    if (!About.Text)
      Tail += Characters == LineCharacters::Utf8 ? "; not a text file, shown as UTF-8"
                                                 : "; not a text file, shown as it is";
    else if (Characters == LineCharacters::Utf8)
      Tail += ", UTF-8";
    else if (Characters == LineCharacters::Bytes)
      Tail += "; not UTF-8, shown byte by byte";
    if (!About.Complete) Tail += " (the rest did not fit in memory)";
    std::string File = Name;
    const std::size_t Width = TextColumns - 1u;  // after the blank that starts the row
    const std::size_t Room = Width > Tail.size() ? Width - Tail.size() : 0;
    if (File.size() > Room) File = Room > 3 ? "..." + File.substr(File.size() - (Room - 3)) : "";
    const ShortString Title(" " + File + Tail);
    Screen.PrintAtAttr(1, TitleRow, AlignLeft(Title, TextColumns), TitleAttr);
  }

  // The lines from Top, from column Left + 1 on, drawn into the window off the screen,
  // then shown at once; the scroll bar and the status row after them. A row whose line
  // goes on past the window's edge ends in the mark.
  void Draw() {
    LineCells Row(About.Characters == LineCharacters::Utf8, Left, TextWidth);
    for (Word I = 0; I < PageLines; ++I) {
      const long Index = Top + I;
      const auto At = static_cast<Byte>(FirstRow + I);
      ShortString Text;
      Text.SetLength(TextWidth);
      if (Index <= Count) {
        Row.Read(Shown[static_cast<std::size_t>(Index - 1)].First);
        for (std::size_t C = 0; C < TextWidth; ++C) Text[C + 1] = Row.Cells[C];
      } else {
        for (std::size_t C = 1; C <= TextWidth; ++C) Text[C] = ' ';
      }
      const bool GoesOn = Index <= Count && Row.More;
      if (GoesOn) Text.SetLength(TextWidth - 1u);
      Area.PrintAtAttr(1, At, Text, TextAttr);
      if (GoesOn) {
        ShortString Mark;
        Mark.SetLength(1);
        Mark[1] = GoesOnMark;
        Area.PrintAtAttr(TextWidth, At, Mark, MarkAttr);
      }
    }
    Area.PutBack();
    DrawBar();
    DrawStatus();
  }

  // Where the window is in the lines (and in the columns, where any line is wider than
  // it), then the keys while they fit.
  void DrawStatus() {
    std::string Status = " Lines ";
    const long Last = std::min<long>(Top + PageLines - 1, Count);
    Status += Count == 0 ? "0" : std::to_string(Top) + "-" + std::to_string(Last);
    Status += " of " + std::to_string(Count);
    if (Widest > TextWidth)
      Status += ", columns " + std::to_string(Left + 1) + "-" +
                std::to_string(std::min<long>(Left + TextWidth, Widest)) + " of " +
                std::to_string(Widest);
    const std::string_view Keys = "   \x18\x19 PgUp PgDn Home End, or the scroll bar   Esc ends";
    const std::string_view Wide = "   \x18\x19\x1B\x1A PgUp PgDn Home End   Esc ends";
    const std::string_view Short = "   Esc ends";
    const std::string_view Hint = Widest > TextWidth ? Wide : Keys;
    Status += std::string(Status.size() + Hint.size() <= TextColumns ? Hint : Short);
    Screen.PrintAtAttr(1, StatusRow, AlignLeft(ShortString(Status), TextColumns), StatusAttr);
  }

  void DrawBar() {
    Screen.PutChar(BarColumn, FirstRow, UpArrow);
    Screen.PutChar(BarColumn, LastRow, DownArrow);
    const long Start = ThumbStart();
    const long End = Start + ThumbLength();
    for (Word Row = TrackFirst; Row <= TrackLast; ++Row)
      Screen.PutChar(BarColumn, static_cast<Byte>(Row),
                     Row >= Start && Row < End ? ThumbCell : TrackCell);
    for (Byte Row = FirstRow; Row <= LastRow; ++Row) Screen.PutAttr(BarColumn, Row, BarAttr);
  }

  WindowObjectType& Area;
  std::vector<ShownLine> Shown;
  long Count = 0;
  long Widest = 0;
  const char* Name;
  Notes About;
  TextViewerTiming Timing;
  long Top = 1;
  long Left = 0;  // the columns before the first shown
  Held Holding = Held::Nothing;
  long GrabOffset = 0;
  Word DragRow = 0;
  Clock::time_point NextRepeat{};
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

unsigned char GlyphOf(char32_t Character) {
  if (Character < 0x80) return static_cast<unsigned char>(Character);
  const int Glyph = platform::Cp437FromUnicode(Character);
  return Glyph > 0 ? static_cast<unsigned char>(Glyph) : ReplacementGlyph;
}

namespace {

bool ReadLines(FileStreamObjectType& S, LineBuilder& Builder) {
  std::array<Byte, 4096> Buffer;
  // To the end of the file, whatever size it reported.
  for (;;) {
    S.Read(Buffer.data(), static_cast<Word>(Buffer.size()));
    const Word Got = S.LastCount();
    if (Got == 0) break;
    for (Word I = 0; I < Got; ++I)
      if (!Builder.Take(Buffer[I])) return false;
  }
  return Builder.End();
}

}  // namespace

bool ReadFileLines(FileStreamObjectType& S, LineTextObjectType& T, LineCharacters* Found) {
  const Long Start = S.GetPos();
  LineBuilder Characters(T, true);
  bool Complete = ReadLines(S, Characters);
  LineCharacters Is = Characters.Found();
  if (Characters.TabsMiscounted()) {
    // Not UTF-8 after all, and a tab's columns were counted in characters: in bytes again.
    T.Clear();
    S.Seek(Start);
    LineBuilder Bytes(T, false);
    Complete = ReadLines(S, Bytes);
    Is = LineCharacters::Bytes;
  }
  if (Found != nullptr) *Found = Is;
  return Complete;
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
  About.Complete = ReadFileLines(Stream, Lines, &About.Characters);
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
