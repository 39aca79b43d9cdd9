/*
 * Checks a text collection, whose elements are strings of up to 255 characters, through adding,
 * sorting, copying and stream operations. A typical test fills a text with AddLines, performs one
 * operation and compares the result of Lines with a literal list, looking also at the
 * ContainerError flag and the heap's block count. Stream tests pass bytes through a MemoryStream,
 * either made by Store or put together by hand. Table-driven tests run their rows through one
 * loop, so a flag set by one row has to be reset before the next, and texts are ended with Done
 * before the heap is expected to be empty.
 */
#include "containers/TextObjectType.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "containers/ArrayListObjectType.h"
#include "containers/StringNodeObjectType.h"
#include "core/RegistrationRecordType.h"
#include "tests/containers/LinkedFixture.h"
#include "tests/io/MemoryStream.h"

using namespace toolbox;

using namespace std::string_literals;

namespace {

using LineList = std::vector<std::string>;

// The helpers build the expected bytes by hand rather than through the text's own code, so a
// change to the stream layout shows up as a difference and does not cancel out on both sides.
class TextTest : public LinkedFixture {
 protected:
  // Returns a copy of the bytes, taken before Done ends the stream, so the result outlives it.
  static std::vector<Byte> StoredText(TextObjectType& T) {
    MemoryStream S;
    S.Init();
    T.Store(&S);
    std::vector<Byte> B = S.Bytes();
    S.Done();
    return B;
  }

  // The element list part of a text's stream form: count, then the lines.
  static std::string ItemPart(const std::vector<std::string>& Lines) {
    // The count is a 16-bit number with its low byte first: three lines give 03 00, then the
    // lines. An empty list gives just 00 00.
    std::string P;
    P += static_cast<char>(Lines.size() & 0xFF);
    P += static_cast<char>(Lines.size() >> 8);
    for (const auto& L : Lines) P += L + "\r\n";
    return P;
  }

  // A text's stream form with the default settings.
  static std::string StoredForm(const std::vector<std::string>& Lines) {
    // The s suffix matters: the literals hold zero bytes, and a plain C string would end at the
    // first one. The first two bytes are the element size, 256 with the low byte first, and the
    // next nine are the settings, so the count starts at offset 11 and the lines at offset 13.
    return "\x00\x01"s + "\x00\x01\x01\x01\x00\x00\x01\x01\x02"s + ItemPart(Lines);
  }
};

}  // namespace

TEST_F(TextTest, a_new_text_is_a_linked_list_of_256_byte_strings) {
  TextObjectType T;
  ASSERT_TRUE(T.Init());
  EXPECT_EQ(T.TypeName(), ShortString("TextObjectType"));
  EXPECT_EQ(T.GetSize(0), 256);
  EXPECT_EQ(T.Count(), 0);
  EXPECT_TRUE(T.IsConsistent());
  EXPECT_EQ(SettingsBytes(T), "00 01 01 01 00 00 01 01 02"_hex) << "the key is all 256 bytes";
  T.Done();
  EXPECT_EQ(Heap().Blocks(), 0u);
}

TEST_F(TextTest, lines_are_string_nodes_holding_exactly_their_strings) {
  TextObjectType T;
  ASSERT_TRUE(T.Init());
  // The three lines cover the sizes that differ in storage: an ordinary string, the empty one that
  // needs no data block, and the longest one a length byte can describe.
  AddLines(T, {"abc", "", std::string(255, 'z')});
  ASSERT_EQ(T.Count(), 3);
  EXPECT_NE(dynamic_cast<StringNodeObjectType*>(T.NodeAt(1)), nullptr);
  // A stored string takes its length byte plus its characters, so "abc" takes 4 bytes and 255
  // characters take 256.
  EXPECT_EQ(T.GetSize(1), 4);
  EXPECT_EQ(T.GetSize(2), 0) << "the empty string is an element without data";
  EXPECT_EQ(T.GetPointer(2), nullptr);
  EXPECT_EQ(T.GetSize(3), 256);
  // GetItem fills all 256 bytes: the string, then zeros.
  ShortString Dest("previous contents of the buffer");
  // Dest starts with longer contents on purpose: whatever GetItem failed to overwrite would remain
  // behind the new string.
  T.GetItem(1, &Dest);
  EXPECT_EQ(Dest, ShortString("abc"));
  EXPECT_TRUE(
      std::all_of(Dest.Bytes().begin() + 4, Dest.Bytes().end(), [](Byte B) { return B == 0; }));
  T.GetItem(2, &Dest);
  EXPECT_EQ(Dest, ShortString());
  T.GetItem(3, &Dest);
  EXPECT_EQ(Dest.Str(), std::string(255, 'z'));
  // The empty string accounts for the missing third data block: 3 + 2 + 2 would be wrong only if
  // it owned one, and the fixed part of the text is the final 2...
  EXPECT_EQ(Heap().Blocks(), 3u + 3 + 2) << "three nodes, two strings, markers and settings";
  T.Done();
  EXPECT_EQ(Heap().Blocks(), 0u);
  EXPECT_FALSE(ContainerError);
}

TEST_F(TextTest, add_and_insert_place_strings_and_insert_after_0_is_refused) {
  const ShortString S("S");
  // Refused states both expectations at once: ContainerError is set, and the block count is back
  // where it was before the call.
  struct Case {
    const char* Name;
    std::function<void(TextObjectType&)> Do;
    LineList After;
    bool Refused;
  };
  const Case Cases[] = {
      {"add appends", [&](auto& T) { T.Add(&S); }, {"a", "b", "c", "S"}, false},
      {"add at the front",
       [&](auto& T) {
         // With AddAtEnd at 0 the same Add call puts the string before "a" instead of after "c".
         T.GetSettings()->AddAtEnd = 0;
         T.Add(&S);
       },
       {"S", "a", "b", "c"},
       false},
      {"ordered add",
       [](auto& T) {
         // The order is switched on after a, b and c are in place. They already ascend, so "bb"
         // has one right position, between "b" and "c".
         T.GetSettings()->OrderMode = OrderAscending;
         const ShortString B("bb");
         T.Add(&B);
       },
       {"a", "b", "bb", "c"},
       false},
      {"insert after 2", [&](auto& T) { T.Insert(&S, 2); }, {"a", "b", "S", "c"}, false},
      {"insert after the last", [&](auto& T) { T.Insert(&S, 3); }, {"a", "b", "c", "S"}, false},
      {"insert after 0", [&](auto& T) { T.Insert(&S, 0); }, {"a", "b", "c"}, true},
      {"insert past the last", [&](auto& T) { T.Insert(&S, 4); }, {"a", "b", "c"}, true},
      {"add of nothing", [](auto& T) { T.Add(nullptr); }, {"a", "b", "c"}, true},
      {"insert of nothing", [](auto& T) { T.Insert(nullptr, 1); }, {"a", "b", "c"}, true},
      {"add when locked",
       [&](auto& T) {
         T.GetSettings()->Locked = 1;
         T.Add(&S);
         // The lock covers just the one call, so the checks and Done in the loop work on an
         // unlocked text.
         T.GetSettings()->Locked = 0;
       },
       {"a", "b", "c"},
       true},
      {"insert when locked",
       [&](auto& T) {
         T.GetSettings()->Locked = 1;
         T.Insert(&S, 1);
         T.GetSettings()->Locked = 0;
       },
       {"a", "b", "c"},
       true},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    // A refused row ends with the flag set, which would make a following accepted row look
    // refused.
    ContainerError = false;
    TextObjectType T;
    ASSERT_TRUE(T.Init());
    AddLines(T, {"a", "b", "c"});
    // Counted after the three lines are in, so a refused call must leave exactly this number: a
    // node allocated before the refusal has to be given back.
    const auto Blocks = Heap().Blocks();
    C.Do(T);
    EXPECT_EQ(Lines(T), C.After);
    EXPECT_EQ(ContainerError, C.Refused);
    if (C.Refused) {
      EXPECT_EQ(Heap().Blocks(), Blocks) << "no node left over";
    }
    EXPECT_TRUE(T.IsConsistent());
    T.Done();
    EXPECT_EQ(Heap().Blocks(), 0u);
  }
}

TEST_F(TextTest, the_stream_form_is_size_settings_count_and_crlf_lines) {
  TextObjectType T;
  ASSERT_TRUE(T.Init());
  AddLines(T, {"ab", "", "c"});
  // Read in order: size 00 01, nine settings bytes, count 03 00, then 61 62 0D 0A for "ab", a bare
  // 0D 0A for the empty line and 63 0D 0A for "c".
  EXPECT_EQ(StoredText(T), "00 01 00 01 01 01 00 00 01 01 02 03 00 61 62 0D 0A 0D 0A 63 0D 0A"_hex);
  T.Clear();
  // Clear removes the lines but not the settings, so the form keeps its first eleven bytes and
  // ends with a zero count.
  EXPECT_EQ(StoredText(T), "00 01 00 01 01 01 00 00 01 01 02 00 00"_hex);
  T.Done();
}

// Every line a text can hold comes back whole, the lines the stream's own ReadLine cannot
// read (254 and 255 characters) included, with every later line in its place.
TEST_F(TextTest, stored_and_loaded_back_gives_an_equal_text) {
  struct Case {
    const char* Name;
    LineList Lines;
  };
  // The rows sit around the limits of a line and of its end mark. A line "\r" is stored as CR CR
  // LF: the first CR is followed by another CR, so it belongs to the line, and only the pair after
  // it ends the line. The row of 255 ending in CR does the same with a full string.
  const Case Cases[] = {
      {"three strings", {"one", "two", "three"}},
      {"no lines", {}},
      {"one empty line", {""}},
      {"253, 254, 255 and an empty line",
       {std::string(253, 'a'), std::string(254, 'b'), std::string(255, 'c'), "", "after"}},
      {"255 ending in CR", {std::string(254, 'd') + "\r", "next"}},
      {"lone CR and LF", {"\r", "\n", "a\rb", "a\nb", "\n\r", "x"}},
      {"every byte but CR LF", {std::string("\0\x01\x7F\x80\xFE\xFF", 6), "\x1A"}},
      {"a last line of 255", {"first", std::string(255, 'e')}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TextObjectType T;
    ASSERT_TRUE(T.Init());
    AddLines(T, C.Lines);
    // Compared before storing, so a fault in adding is not mistaken for one in the stream form.
    ASSERT_EQ(Lines(T), C.Lines);
    const std::vector<Byte> Bytes = StoredText(T);
    std::string Expected = StoredForm(C.Lines);
    EXPECT_EQ(View(Bytes), Expected) << "the stored bytes";

    MemoryStream S;
    Fill(S, Bytes);
    TextObjectType Back;
    ASSERT_TRUE(Back.Load(&S));
    EXPECT_EQ(Lines(Back), C.Lines);
    EXPECT_TRUE(Back.IsEqual(&T));
    EXPECT_EQ(SettingsBytes(Back), SettingsBytes(T));
    // The load must use up exactly the bytes stored: the final line's CR LF may not be left
    // behind, even after a line of 255.
    EXPECT_TRUE(S.IsEOF());
    EXPECT_EQ(StoredText(Back), Bytes);
    EXPECT_FALSE(ContainerError);
    Back.Done();
    S.Done();
    T.Done();
    EXPECT_EQ(Heap().Blocks(), 0u);
  }
}

TEST_F(TextTest, random_lines_without_crlf_round_trip) {
  // A fixed seed gives the same lines in each run, so a failing round can be repeated.
  std::mt19937 Random(13);
  for (int Round = 0; Round < 20; ++Round) {
    SCOPED_TRACE(Round);
    LineList Want;
    for (int I = 0; I < 40; ++I) {
      // The remainder gives lengths from 0 to 255, the whole range a line can have.
      std::string L(Random() % 256, ' ');
      for (auto& Ch : L) Ch = static_cast<char>(Random() % 256);
      // No CR right before an LF: each stored line ends at its own CR LF only.
      for (std::size_t P = 0; P + 1 < L.size(); ++P)
        if (L[P] == '\r' && L[P + 1] == '\n') L[P] = 'r';
      // A CR as the last character may stay. The stored bytes are then CR CR LF, and the reader
      // still ends the line at the second CR.
      Want.push_back(L);
    }
    TextObjectType T;
    ASSERT_TRUE(T.Init());
    AddLines(T, Want);
    MemoryStream S;
    Fill(S, StoredText(T));
    TextObjectType Back;
    ASSERT_TRUE(Back.Load(&S));
    EXPECT_EQ(Lines(Back), Want);
    EXPECT_TRUE(Back.IsEqual(&T));
    Back.Done();
    S.Done();
    T.Done();
  }
}

TEST_F(TextTest, the_streams_own_read_line_is_not_what_reads_the_lines) {
  // The same bytes: the stream's line reader stops at 253 characters, the text's does not.
  const std::string Bytes = std::string(254, 'b') + "\r\n";
  MemoryStream S;
  S.InitWith(Bytes);
  EXPECT_EQ(S.ReadLine().Length(), 0) << "ReadLine keeps its own rule for other callers";
  // ReadLine has moved the position, so the stream goes back to the start for the second reader to
  // see the same bytes.
  S.Seek(0);
  // Both flags start with the opposite of the expected value, so the checks below fail unless
  // ReadTextLine sets them itself.
  bool Delivered = false;
  bool Cut = true;
  EXPECT_EQ(ReadTextLine(&S, Delivered, Cut).Str(), std::string(254, 'b'));
  EXPECT_TRUE(Delivered);
  EXPECT_FALSE(Cut);
  EXPECT_TRUE(S.IsEOF());
  S.Done();
}

// A load of up to the caller's count keeps the lines it read; it records the error only for
// a line the stream ends inside, so that a cut line never passes for a whole one. A stream
// that ends after a line's CR LF ends the load without one.
TEST_F(TextTest, load_items_reads_lines_as_they_come_until_the_count_or_the_stream_ends) {
  struct Case {
    const char* Name;
    std::string Stream;
    Word Count;
    LineList Lines;
    std::size_t Left;  // bytes not read
    bool Short;        // the stream ended inside the last line read
  };
  // A string holds at most 255 characters, so 300 come back as 255 + 45, and the second piece uses
  // up one of the caller's count. With exactly 255 the CR LF must still be taken along with the
  // line; otherwise it would be left over as an extra empty line. A stream ending in "b" and CR
  // gives "b" without the CR, but counts as cut.
  const Case Cases[] = {
      {"count reached first", "a\r\nb\r\nc\r\n", 2, {"a", "b"}, 3, false},
      {"count reached at the end of the stream", "a\r\nb\r\n", 2, {"a", "b"}, 0, false},
      {"stream ends first", "a\r\nb\r\n", 5, {"a", "b"}, 0, false},
      {"a last line without its line end", "a\r\nlast", 5, {"a", "last"}, 0, true},
      {"a last line without its line end, the count reached",
       "a\r\nlast",
       2,
       {"a", "last"},
       0,
       true},
      {"a last line without its LF", "a\r\nb\r", 2, {"a", "b"}, 0, true},
      {"an empty stream", "", 3, {}, 0, false},
      {"an empty stream, count 0", "", 0, {}, 0, false},
      {"empty lines", "\r\n\r\n", 2, {"", ""}, 0, false},
      {"a line longer than 255 goes on in the next element",
       std::string(300, 'x') + "\r\ny\r\n",
       3,
       {std::string(255, 'x'), std::string(45, 'x'), "y"},
       0,
       false},
      {"a line of 255 and its line end",
       std::string(255, 'x') + "\r\n",
       1,
       {std::string(255, 'x')},
       0,
       false},
      {"a line of 256 without its line end",
       std::string(256, 'x'),
       3,
       {std::string(255, 'x'), "x"},
       0,
       true},
      {"count 0", "a\r\n", 0, {}, 3, false},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    ContainerError = false;
    TextObjectType T;
    ASSERT_TRUE(T.Init());
    MemoryStream S;
    S.InitWith(C.Stream);
    // LoadItems starts directly at the lines: these streams have no size, settings or count in
    // front, and the count comes from the caller.
    T.LoadItems(&S, C.Count);
    EXPECT_EQ(Lines(T), C.Lines);
    // The unread bytes show that reading stops at the count. In the first row two lines take 6 of
    // the 9 bytes and leave 3.
    EXPECT_EQ(static_cast<std::size_t>(S.GetSize() - S.GetPos()), C.Left);
    EXPECT_EQ(ContainerError, C.Short);
    S.Done();
    T.Done();
  }
}

// A stored text cut right after the CR of a line end: the lines stored before the cut come
// back as they were, the line end's CR in none of them, and the load records the error. The
// lengths are those around the window a line is read through.
TEST_F(TextTest, a_stored_form_cut_between_a_line_ends_cr_and_lf_keeps_the_stored_lines) {
  // CutAfter is an index from 0, so the lines expected back are those from 0 up to and including
  // it.
  struct Case {
    const char* Name;
    LineList Stored;
    std::size_t CutAfter;  // the line whose line end loses its LF, and everything after it
  };
  const Case Cases[] = {
      {"a line of 3", {"abc"}, 0},
      {"a line of 254", {std::string(254, 'b')}, 0},
      {"a line of 255", {std::string(255, 'c')}, 0},
      {"a line of 255 followed by another", {std::string(255, 'c'), "next"}, 0},
      {"a last line of 255 after another", {"first", std::string(255, 'e')}, 1},
      {"a line of 254 ending in its own CR", {std::string(253, 'd') + "\r", "next"}, 0},
      {"a line of 255 ending in its own CR", {std::string(254, 'd') + "\r"}, 0},
      {"an empty line", {"", "x"}, 0},
      {"the second of three", {"one", "two", "three"}, 1},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    std::string Form = StoredForm(C.Stored);
    // End becomes the offset just past the chosen line's LF. The header takes 13 bytes, and a line
    // takes its length plus 2. For "abc" that is 13 + 3 + 2 = 18; resizing to 17 drops the LF and
    // leaves the CR last.
    std::size_t End = 2 + 9 + 2;
    for (std::size_t I = 0; I <= C.CutAfter; ++I) End += C.Stored[I].size() + 2;
    Form.resize(End - 1);
    ASSERT_EQ(Form.back(), '\r');
    const LineList Kept(C.Stored.begin(), C.Stored.begin() + long(C.CutAfter + 1));

    ContainerError = false;
    MemoryStream S;
    S.InitWith(Form);
    TextObjectType Back;
    // Load still succeeds on the cut form, although the header may promise more lines than follow.
    // The loss is reported through ContainerError alone, so a caller has to look at both.
    ASSERT_TRUE(Back.Load(&S));
    EXPECT_EQ(Lines(Back), Kept);
    EXPECT_TRUE(ContainerError);
    EXPECT_TRUE(S.IsEOF());
    Back.Done();

    // The caller's count, as many lines as were stored: the same lines, the same error.
    ContainerError = false;
    // Goes past the 13 header bytes to the first line, because LoadItems does not read the header.
    S.Seek(2 + 9 + 2);
    TextObjectType Items;
    ASSERT_TRUE(Items.Init());
    Items.LoadItems(&S, static_cast<Word>(C.Stored.size()));
    EXPECT_EQ(Lines(Items), Kept);
    EXPECT_TRUE(ContainerError);
    Items.Done();
    S.Done();
  }
  EXPECT_EQ(Heap().Blocks(), 0u);
}

TEST_F(TextTest, a_string_holding_crlf_comes_back_as_two_lines_and_the_count_runs_out_first) {
  TextObjectType T;
  ASSERT_TRUE(T.Init());
  AddLines(T, {"ab\r\ncd", "ef"});
  const std::vector<Byte> Bytes = StoredText(T);
  // Offset 11 is where the count begins, after 2 bytes of size and 9 of settings. The inner CR LF
  // is written as it stands, without any mark to tell it from a line end.
  EXPECT_EQ(View(Bytes).substr(11), ItemPart({"ab\r\ncd", "ef"}));
  MemoryStream S;
  Fill(S, Bytes);
  TextObjectType Back;
  ASSERT_TRUE(Back.Load(&S));
  // The stored count is 2, but the bytes now read as three lines. "ab" and "cd" use up the count,
  // and "ef" with its CR LF stays unread.
  EXPECT_EQ(Lines(Back), (LineList{"ab", "cd"}));
  EXPECT_FALSE(S.IsEOF()) << "the last stored line is left in the stream";
  EXPECT_FALSE(Back.IsEqual(&T));
  Back.Done();
  S.Done();
  T.Done();
}

TEST_F(TextTest, loading_follows_the_stored_settings) {
  struct Case {
    const char* Name;
    std::function<void(StructureSettings&)> Set;
    LineList Loaded;
  };
  const Case Cases[] = {
      {"defaults", [](auto&) {}, {"b", "c", "a"}},
      // Each line re-added at the front, and the run turned round: the stored order.
      {"added at the front", [](auto& S) { S.AddAtEnd = 0; }, {"b", "c", "a"}},
      {"ascending", [](auto& S) { S.OrderMode = OrderAscending; }, {"a", "b", "c"}},
      {"locked: every line read and refused", [](auto& S) { S.Locked = 1; }, {}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    ContainerError = false;
    TextObjectType T;
    ASSERT_TRUE(T.Init());
    AddLines(T, {"b", "c", "a"});
    // The settings change after the lines are added, so T is stored in the order b, c, a whatever
    // the settings say. The order of the loaded text therefore comes from Load applying them.
    C.Set(*T.GetSettings());
    MemoryStream S;
    Fill(S, StoredText(T));
    TextObjectType Back;
    ASSERT_TRUE(Back.Load(&S));
    EXPECT_EQ(Lines(Back), C.Loaded);
    EXPECT_EQ(SettingsBytes(Back), SettingsBytes(T));
    // Holds for the locked row too: the three lines are read past even though none is kept, which
    // leaves the stream at its end.
    EXPECT_TRUE(S.IsEOF());
    Back.Done();
    S.Done();
    // T still has its three lines and, in the last row, the lock; it is unlocked before being
    // ended. The locked Back holds no lines.
    T.GetSettings()->Locked = 0;
    T.Done();
    EXPECT_EQ(Heap().Blocks(), 0u);
  }
}

TEST_F(TextTest, load_passes_over_the_stored_element_size_and_gives_up_on_a_bad_stream) {
  MemoryStream S;
  // The stored size here is 4 instead of 256. The loaded text must report 256 all the same, and
  // the nine settings bytes after it must still be read from the right place.
  S.InitWith("\x04\x00"s + "\x00\x01\x01\x01\x00\x00\x01\x01\x02"s + ItemPart({"kept"}));
  TextObjectType T;
  ASSERT_TRUE(T.Load(&S));
  EXPECT_EQ(T.GetSize(0), 256);
  EXPECT_EQ(Lines(T), LineList{"kept"});
  T.Done();
  S.Done();

  // Two ways for a stream to be unusable: one is open for writing only, the other has a mode that
  // allows reading but is set to fail.
  for (const Byte Mode : {StreamObjectType::WriteOnlyMode, MemoryStream::ReadWriteMode}) {
    MemoryStream Bad;
    Bad.InitWith(StoredForm({"x"}), Mode);
    Bad.SetFailing(Mode == MemoryStream::ReadWriteMode);
    TextObjectType Refused;
    EXPECT_FALSE(Refused.Load(&Bad));
    // A failed Load leaves no valid object, so Refused gets no Done call, and the final block
    // count shows that nothing was left allocated.
    EXPECT_FALSE(ObjectType::IsValid(&Refused));
    Bad.Done();
  }
  TextObjectType None;
  EXPECT_FALSE(None.Load(nullptr));
  EXPECT_EQ(Heap().Blocks(), 0u);
}

TEST_F(TextTest, store_and_the_item_operations_refuse_streams_they_cannot_use) {
  TextObjectType T;
  ASSERT_TRUE(T.Init());
  AddLines(T, {"a"});
  MemoryStream ReadOnly;
  ReadOnly.Init(StreamObjectType::ReadOnlyMode);
  const std::function<void()> Refusals[] = {
      [&] { T.Store(&ReadOnly); },
      [&] { T.StoreItems(&ReadOnly); },
      [&] { T.StoreItems(nullptr); },
      [&] { T.LoadItems(nullptr, 1); },
  };
  // The refusals share one text and one stream, so the flag is cleared before each call to show
  // that this call set it.
  for (std::size_t I = 0; I < std::size(Refusals); ++I) {
    SCOPED_TRACE(I);
    ContainerError = false;
    Refusals[I]();
    EXPECT_TRUE(ContainerError);
  }
  MemoryStream WriteOnly;
  WriteOnly.InitWith("b\r\n", StreamObjectType::WriteOnlyMode);
  ContainerError = false;
  T.LoadItems(&WriteOnly, 1);
  EXPECT_TRUE(ContainerError);
  // The stream does hold a complete line, so an unchanged text shows that the mode was checked
  // before anything was added.
  EXPECT_EQ(Lines(T), LineList{"a"});
  EXPECT_EQ(ReadOnly.GetSize(), 0);
  WriteOnly.Done();
  ReadOnly.Done();
  T.Done();
}

TEST_F(TextTest, loaded_through_its_registration_record) {
  TextObjectType T;
  ASSERT_TRUE(T.Init());
  AddLines(T, {"x", std::string(254, 'y')});
  MemoryStream S;
  Fill(S, StoredText(T));
  // The record is used directly and not registered, which is why the registry's first record is
  // still null at the end.
  RegistrationRecordType Record = MakeRegistrationRecord<TextObjectType>(111);
  ObjectType* Loaded = Record.Load(&S);
  ASSERT_NE(Loaded, nullptr);
  EXPECT_EQ(Loaded->TypeName(), ShortString("TextObjectType"));
  EXPECT_TRUE(Loaded->IsEqual(&T));
  MemoryStream Again;
  Again.Init();
  Record.Store(Loaded, &Again);
  EXPECT_EQ(Again.Bytes(), StoredText(T));
  // Record.Load created this object and handed over a pointer, so it is released with Free, while
  // the local texts are ended with Done.
  Loaded->Free();
  Again.Done();
  S.Done();
  T.Done();
  EXPECT_EQ(TypeRegistry.FirstRecord, nullptr);
  EXPECT_EQ(Heap().Blocks(), 0u);
}

TEST_F(TextTest, sorting_orders_the_strings_as_strings) {
  // The list holds a duplicate, the empty string, words that begin other words, a capital letter
  // and a byte above 127. Comparing stored bytes would start with the length and put "pear" (4)
  // before "apple" (5); comparing as strings puts "apple" first.
  const LineList Unsorted = {"pear", "apple", "", "apples", "Zebra", "app", "\xE5", "pear"};
  for (const Byte Method : {SortByMerge, SortByQuick}) {
    for (const Byte Order : {OrderAscending, OrderDescending}) {
      SCOPED_TRACE(int(Method) * 10 + Order);
      TextObjectType T;
      ASSERT_TRUE(T.Init());
      AddLines(T, Unsorted);
      T.Sort(Order, Method);
      LineList Want = Unsorted;
      // The characters are compared as unsigned bytes. Where char is signed, "\xE5" would be
      // negative and come before the letters instead of after them.
      std::sort(Want.begin(), Want.end(), [](const std::string& A, const std::string& B) {
        return std::lexicographical_compare(A.begin(), A.end(), B.begin(), B.end(),
                                            [](char X, char Y) { return Byte(X) < Byte(Y); });
      });
      if (Order == OrderDescending) std::reverse(Want.begin(), Want.end());
      EXPECT_EQ(Lines(T), Want);
      EXPECT_TRUE(T.IsSorted(Order));
      EXPECT_TRUE(T.IsConsistent());
      EXPECT_FALSE(ContainerError);
      T.Done();
    }
  }
  EXPECT_EQ(Heap().Blocks(), 0u);
}

// A key from a later byte of the stored form is the line's characters from that position
// on (byte 2 is the first character): lines added to an ordered text take their places by
// those characters, compared as strings both ways round, and the text loads back equal.
TEST_F(TextTest, an_ordered_text_keyed_from_a_later_character_orders_and_round_trips) {
  struct Case {
    Byte Order;
    Word KeyFirst, KeyLast;
    LineList Added;
    LineList Ordered;
  };
  // With the key at 3..3 only the second character counts: "ya", "xb", "zc" go by a, b, c. With
  // 3..256 the keys of "z", "wa", "yb" and "xbb" are empty, "a", "b" and "bb". A key that begins
  // another is the smaller one, so in descending order "abc" comes before "ab"; the last row shows
  // the same for strings made of zero bytes.
  const Case Cases[] = {
      {OrderDescending, 2, 256, {"b", "ab", "abc", "a"}, {"b", "abc", "ab", "a"}},
      {OrderAscending, 3, 3, {"xb", "ya", "zc"}, {"ya", "xb", "zc"}},
      {OrderAscending, 3, 256, {"xbb", "yb", "z", "wa"}, {"z", "wa", "yb", "xbb"}},
      {OrderDescending,
       2,
       256,
       {std::string(1, '\0'), std::string("\0\0\x92", 3)},
       {std::string("\0\0\x92", 3), std::string(1, '\0')}},
  };
  for (const auto& C : Cases) {
    // The order is turned into an int so that the message shows a number and not a character.
    SCOPED_TRACE(testing::Message() << int{C.Order} << " " << C.KeyFirst << ".." << C.KeyLast);
    TextObjectType T;
    ASSERT_TRUE(T.Init());
    // Order and key range must be set before the lines are added, because each line is placed as
    // it arrives.
    T.GetSettings()->OrderMode = C.Order;
    T.SetKeyRange(C.KeyFirst, C.KeyLast);
    AddLines(T, C.Added);
    EXPECT_EQ(Lines(T), C.Ordered);
    EXPECT_TRUE(T.IsSorted(C.Order));
    const std::vector<Byte> Bytes = StoredText(T);
    MemoryStream S;
    Fill(S, Bytes);
    TextObjectType Back;
    ASSERT_TRUE(Back.Load(&S));
    EXPECT_EQ(Lines(Back), C.Ordered);
    EXPECT_TRUE(Back.IsEqual(&T));
    EXPECT_TRUE(Back.IsConsistent());
    EXPECT_FALSE(ContainerError);
    Back.Done();
    S.Done();
    T.Done();
  }
  EXPECT_EQ(Heap().Blocks(), 0u);
}

TEST_F(TextTest, copying_to_and_from_other_collections_reads_no_element_past_its_bytes) {
  TextObjectType T;
  ASSERT_TRUE(T.Init());
  AddLines(T, {"ab", "", "cde"});
  // Into an array list of 256-byte elements: each string padded with zeros.
  ArrayListObjectType Wide;
  ASSERT_TRUE(Wide.Init(8, 256));
  T.AddAllTo(&Wide);
  ASSERT_EQ(Wide.Count(), 3);
  EXPECT_EQ(*static_cast<ShortString*>(Wide.GetPointer(1)), ShortString("ab"));
  EXPECT_EQ(*static_cast<ShortString*>(Wide.GetPointer(2)), ShortString(""));
  // "cde" fills bytes 0 to 3 of the element, so its last byte, 255, is zero only if the padding
  // reaches the end.
  EXPECT_EQ(static_cast<Byte*>(Wide.GetPointer(3))[255], 0);
  Wide.Done();

  // From four-byte elements whose first byte claims a longer string: cut at what each holds.
  ArrayListObjectType Narrow;
  ASSERT_TRUE(Narrow.Init(4, 4));
  // The first byte claims 200 characters, but three follow it in the element, so the text takes
  // "xyz". The next element claims 2 of its 3 characters and gives "pq".
  Narrow.Add("\xC8xyz");
  Narrow.Add("\x02pqr");
  T.Clear();
  T.AddAllFrom(&Narrow);
  EXPECT_EQ(Lines(T), (LineList{"xyz", "pq"}));
  // Source and target are the same text, so the copy has to stop at the elements present at the
  // start; following the growing list would not end.
  T.AddAllFrom(&T);
  EXPECT_EQ(Lines(T), (LineList{"xyz", "pq", "xyz", "pq"}));
  ContainerError = false;
  T.AddAllTo(&Narrow);
  EXPECT_TRUE(ContainerError) << "not the same element size";
  Narrow.Done();
  T.Done();
  EXPECT_EQ(Heap().Blocks(), 0u);
}

TEST_F(TextTest, index_access_after_each_change_finds_the_right_line) {
  const ShortString X("x");
  struct Case {
    const char* Name;
    std::function<void(TextObjectType&)> Do;
    LineList After;
  };
  const Case Cases[] = {
      {"add", [&](auto& T) { T.Add(&X); }, {"a", "b", "c", "d", "x"}},
      {"insert after the cached line",
       [&](auto& T) { T.Insert(&X, 3); },
       {"a", "b", "c", "x", "d"}},
      {"delete the cached line", [](auto& T) { T.Delete(3); }, {"a", "b", "d"}},
      {"sort", [](auto& T) { T.Sort(OrderDescending, SortByMerge); }, {"d", "c", "b", "a"}},
      {"load items",
       [](auto& T) {
         MemoryStream S;
         S.InitWith("e\r\n");
         T.LoadItems(&S, 1);
         S.Done();
       },
       {"a", "b", "c", "d", "e"}},
      {"add all from itself",
       [](auto& T) { T.AddAllFrom(&T); },
       {"a", "b", "c", "d", "a", "b", "c", "d"}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TextObjectType T;
    ASSERT_TRUE(T.Init());
    AddLines(T, {"a", "b", "c", "d"});
    ShortString Line;
    T.GetItem(3, &Line);
    C.Do(T);
    LineList ByIndex;
    // Asks for the lines by number, from 1 to the count, so the lookup by index is checked
    // separately from what Lines returns.
    for (Word I = 1; I <= T.Count(); ++I) {
      T.GetItem(I, &Line);
      ByIndex.push_back(Line.Str());
    }
    EXPECT_EQ(ByIndex, C.After);
    EXPECT_EQ(Lines(T), C.After);
    EXPECT_FALSE(ContainerError);
    T.Done();
    EXPECT_EQ(Heap().Blocks(), 0u);
  }
}

// The heap's free room stepped through each allocating operation: done whole, or refused
// with the text as it was and nothing left over.
TEST_F(TextTest, short_of_heap_add_insert_and_load_items_are_done_or_refused_whole) {
  const ShortString Big(std::string(200, 'q'));
  struct Case {
    const char* Name;
    std::function<void(TextObjectType&)> Do;
    LineList Done;
  };
  const Case Cases[] = {
      {"add", [&](auto& T) { T.Add(&Big); }, {"a", "b", Big.Str()}},
      {"insert", [&](auto& T) { T.Insert(&Big, 1); }, {"a", Big.Str(), "b"}},
      {"load items",
       [&](auto& T) {
         MemoryStream S;
         S.InitWith(Big.Str() + "\r\n");
         T.LoadItems(&S, 1);
         S.Done();
       },
       {"a", "b", Big.Str()}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    bool Refused = false;
    bool Done = false;
    // The free room grows by 3 bytes a round, past what a node and a string of 201 bytes need, so
    // a refusal is tried at many points within the operation.
    for (std::size_t Free = 0; Free <= 1024; Free += 3) {
      SCOPED_TRACE(Free);
      Unlimited();
      ContainerError = false;
      TextObjectType T;
      ASSERT_TRUE(T.Init());
      AddLines(T, {"a", "b"});
      const auto Blocks = Heap().Blocks();
      // The limit is set after the text and its two lines exist and lifted right after the call,
      // so neither the preparation nor the checks run short.
      LeaveFree(Free);
      C.Do(T);
      Unlimited();
      if (Lines(T) == C.Done) {
        Done = true;
        EXPECT_EQ(Heap().Blocks(), Blocks + 2) << "a node and its string";
      } else {
        Refused = true;
        // Rounds run from little room to much, so once the operation has succeeded a later refusal
        // is an error.
        EXPECT_FALSE(Done) << "more room never refuses what less allowed";
        EXPECT_EQ(Lines(T), (LineList{"a", "b"}));
        EXPECT_EQ(Heap().Blocks(), Blocks);
      }
      EXPECT_TRUE(T.IsConsistent());
      T.Done();
      EXPECT_EQ(Heap().Blocks(), 0u);
    }
    // Both outcomes must have occurred; otherwise the range of free room missed the point where
    // one turns into the other.
    EXPECT_TRUE(Refused);
    EXPECT_TRUE(Done);
  }
}

TEST_F(TextTest, short_of_heap_load_gives_up_or_gives_the_lines_that_had_room) {
  TextObjectType Owner;
  ASSERT_TRUE(Owner.Init());
  AddLines(Owner, {"one", "two", "three"});
  const std::vector<Byte> Bytes = StoredText(Owner);
  const LineList All = Lines(Owner);
  bool GaveUp = false;
  bool Whole = false;
  std::size_t Most = 0;
  for (std::size_t Free = 0; Free <= 1400; Free += 2) {
    SCOPED_TRACE(Free);
    // Owner stays alive through the loop, so the rounds are compared with this count and not with
    // zero.
    const auto Blocks = Heap().Blocks();
    LeaveFree(Free);
    MemoryStream S;
    Fill(S, Bytes);
    TextObjectType T;
    const bool Ok = T.Load(&S);
    Unlimited();
    if (Ok) {
      const LineList Got = Lines(T);
      // More room may never give fewer lines than an earlier round did, and the lines kept must be
      // the first ones in order, without a gap where one had no room.
      EXPECT_GE(Got.size(), Most);
      Most = Got.size();
      EXPECT_EQ(Got, LineList(All.begin(), All.begin() + long(Got.size())));
      Whole = Whole || Got.size() == 3;
      EXPECT_TRUE(T.IsConsistent());
      T.Done();
    } else {
      GaveUp = true;
      // A load that gave up has already cleaned up after itself: there is no Done on this path,
      // yet the block count below must match.
      EXPECT_FALSE(ObjectType::IsValid(&T));
    }
    S.Done();
    EXPECT_EQ(Heap().Blocks(), Blocks);
  }
  EXPECT_TRUE(GaveUp);
  EXPECT_TRUE(Whole);
  Owner.Done();
}
