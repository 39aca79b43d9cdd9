#!/usr/bin/env bash
# Writes the seed corpus of every harness into fuzz/corpus/<harness>/: the stream forms of
# the stored types' examples, lines, formatted lines, numbers and real terminal reports. Run
# it after changing a seed; the files are checked in, so nothing else needs to run it.
set -euo pipefail
mkdir -p "$(dirname "$0")/corpus"
cd "$(dirname "$0")/corpus"

seed() { # harness name printf-format...
  local dir=$1 name=$2
  shift 2
  mkdir -p "$dir"
  printf -- "$@" >"$dir/$name"
}
line() { printf '%*s' "$1" '' | tr ' ' "$2"; }

# registry_load: two bytes of id, then the stream.
r=registry_load
settings='\x00\x01\x01\x01\x00\x04\x00\x01\x02'   # unlocked, at the end, lazy, key 1..4, no order
seed $r array_list '\xc8\x00\x04\x00\x14\x00\x02\x00AAAABBBB'
seed $r array_list_short '\xc8\x00\x04\x00\x14\x00\x05\x00AAAABB'
seed $r array_list_full '\xc8\x00\x02\x00\x04\x00\x03\x00aabbcc'
seed $r array_list_zero_size '\xc8\x00\x00\x00\x14\x00\x02\x00AAAABBBB'
seed $r virtual_list '\xd2\x00\x04\x00\x14\x00\x02\x00AAAABBBB'
seed $r pointer_list '\xdc\x00\x04\x00\x0c\x00\x02\x00item1item2'
seed $r pointer_list_empty '\xdc\x00\x04\x00\x10\x00\x00\x00'
seed $r pointer_list_uneven '\xdc\x00\x04\x00\x08\x00\x03\x00abcdefghij'
seed $r structure "\\x64\\x00\\x04\\x00$settings\\x02\\x00AAAABBBB"
seed $r structure_reversed '\x64\x00\x04\x00\x00\x00\x01\x01\x00\x04\x00\x01\x02\x02\x00AAAABBBB'
seed $r structure_ordered '\x64\x00\x04\x00\x00\x01\x01\x01\x00\x04\x00\x01\x00\x03\x00CCCCAAAABBBB'
seed $r structure_locked '\x64\x00\x04\x00\x01\x01\x01\x01\x00\x04\x00\x01\x02\x01\x00AAAA'
seed $r linked_list "\\x6e\\x00\\x04\\x00$settings\\x02\\x00AAAABBBB"
seed $r text '\x6f\x00\x00\x01\x00\x01\x01\x01\x00\x00\x01\x01\x02\x02\x00first line\r\nsecond\r\n'
seed $r stack "\\x78\\x00\\x04\\x00$settings\\x02\\x00AAAABBBB"
seed $r queue "\\x82\\x00\\x00\\x04\\x00$settings\\x02\\x00AAAABBBB"
seed $r queue_circular "\\x82\\x00\\x01\\x04\\x00$settings\\x01\\x00AAAA"
# Found by fuzzing: ordered structures whose keys all tie (the key past the element), which
# must load back in the order they were stored in.
seed $r structure_ordered_ties '\x64\x00\x04\x00\x00\x00\xc0\x00\x01\x01\x00\x04\x00\x01\x02\x02\x00\x41\x41\x41\x42\x42\x42'
seed $r queue_ordered_ties '\x82\x00\x00\x04\x00\x00\x01\x63\xf5\x00\x00\x04\x00\x00\x01\x01\x01\x00\x23\x01\x60\x00\x01\x42'
# Found by fuzzing: an ordered text keyed from its second character, which compared its
# lines inconsistently; hash tables whose keys come back at other positions, and one of a
# where a key reloaded found no position on its probe sequence (reported by the error flag).
seed $r text_keyed_later '\x6f\x00\x04\x00\x00\x07\x79\x02\x00\x00\x01\x00\x01\x01\x01\x00\x00\x92\x0d\x0a\x00'
seed $r hash_table_moved_keys '\x51\x00\x04\x00\x23\x00\x03\x00\x04\xfd\x01\x01\x00\x05'
seed $r hash_table_short_reload '\x51\x00\x04\x00\x23\x00\x0c\x00\x20\x00\x00\x20\x00\x73\x80\x00\x00\x00\x00\xff\x2f\x00\x00\x00\x02\x00\x00\x00\x00\x00\x15\x00\x20\x00\x00\x00\x00\x04'
seed $r priority_queue '\xc9\x00\x07\x00\x09\x00\x04\x00\x10\x00\x03\x00\x00\x00\x00\x09\x00\x00\x00\x05\x00\x00\x00\x01'
seed $r hash_table '\xde\x00\x04\x00\x14\x00\x02\x00key1key2'
seed $r screen '\xf4\x01'
seed $r window '\xf5\x01'

# stream_read: copy buffer size, step count, steps, then the stream's bytes.
s=stream_read
seed $s two_lines '\x10\x03\x00\x00\x00ab\r\ncd\r\n'
seed $s no_line_end '\x10\x02\x00\x00ab'
seed $s line_253 "\\x10\\x02\\x00\\x00$(line 253 x)\\r\\nnext\\r\\n"
seed $s line_254 "\\x10\\x02\\x00\\x00$(line 254 y)\\r\\nnext\\r\\n"
seed $s chars '\x10\x04\x01\x01\x01\x01xy'
seed $s read_seek '\x10\x06\x02\x05\x03\x08\x02\xff\x00abcdefghij'
seed $s write_read '\x10\x07\x04\x03abc\x03\x08\x00\x05Z\x00old\r\n'
seed $s copy_passes '\x03\x06\x06\x20\x07\x10\x00\x00copy these bytes in passes'
seed $s no_copy_buffer '\x00\x02\x06\x20copy nothing'

# load_items: kind, element size - 1, capacity, grow step, elements before, order, call, [count].
l=load_items
rm -f "$l"/*
seed $l array_items '\x00\x03\x05\x00\x00\x00\x00\x02AAAABBBBCCCC'
seed $l array_list_form '\x00\x03\x05\x00\x00\x00\x01\x02\x00AAAABBBB'
seed $l array_full '\x00\x03\x02\x00\x01\x00\x00\x05AAAABBBBCCCC'
seed $l array_short_element '\x00\x03\x05\x00\x00\x00\x00\x05AAAABB'
seed $l array_not_ready '\x00\x03\x00\x00\x00\x00\x00\x05AAAA'
seed $l virtual_grows '\x01\x01\x02\x02\x01\x00\x00\x09aabbccddeeff'
seed $l pointer_items '\x02\x04\x03\x00\x00\x00\x00\x03item1item2item3item4'
seed $l pointer_list_form '\x02\x04\x04\x02\x02\x00\x01\x02\x00item1item2'
seed $l count_one_byte '\x00\x00\x08\x00\x00\x00\x01\x03'
seed $l structure_items '\x03\x03\x00\x00\x02\x00\x00\x03DDDDBBBBCCCC'
seed $l structure_front '\x03\x03\x00\x00\x02\x01\x00\x03DDDDBBBBCCCC'
seed $l structure_ascending '\x03\x03\x00\x01\x03\x02\x00\x04DDDDBBBBCCCCAAAA'
seed $l structure_descending '\x03\x03\x00\x00\x03\x03\x01\x04\x00DDDDBBBBCCCCAAAA'
seed $l linked_list_form '\x04\x01\x00\x00\x01\x00\x01\x03\x00aabbccdd'
seed $l stack_items '\x05\x01\x00\x00\x01\x00\x00\x03aabbcc'
seed $l queue_items '\x06\x01\x00\x00\x01\x00\x00\x03aabbcc'
seed $l text_lines '\x07\x00\x00\x00\x01\x00\x00\x04first\r\nsecond\r\n\r\nlast'
seed $l text_list_form '\x07\x00\x00\x00\x00\x00\x01\x02\x00one\r\ntwo\r\nthree\r\n'
seed $l text_long_line "\\x07\\x00\\x00\\x00\\x00\\x00\\x00\\x03$(line 300 x)\\r\\n"
seed $l text_lone_cr '\x07\x00\x00\x00\x00\x00\x00\x03a\rb\nc\r\n'
# Streams that end inside what they store: a last line without its line end with the count
# reached, a lone CR at the end, and a count the stream ends inside.
seed $l text_cut_line '\x07\x00\x00\x00\x00\x00\x00\x02one\r\ntw'
seed $l text_cut_lf '\x07\x00\x00\x00\x00\x00\x00\x02one\r\ntwo\r'
seed $l structure_count_cut '\x03\x03\x00\x00\x01\x00\x01\x02'
seed $l priority_queue_full '\x08\x01\x03\x00\x01\x00\x00\x05aabbccdd'
seed $l hash_table_keys '\x09\x03\x07\x00\x02\x00\x00\x04AAAABBBB\x00\x00\x00\x00CCCC'
seed $l hash_table_repeats '\x09\x01\x05\x00\x00\x00\x01\x06\x00aabbaaccbbdd'
seed $l hash_table_full '\x09\x01\x03\x00\x00\x00\x00\x05aabbccddee'
seed $l hash_table_too_small '\x09\x01\x02\x00\x00\x00\x00\x02aabb'

# string_object: width, delimiter choice, line.
o=string_object
seed $o title '\x0b\x00@C@Title'
seed $o total '\x08\x00@R@@14:1@Total'
seed $o hello '\x07\x00Hello'
seed $o colour_names '\x0c\x00@yellow:blue@x'
seed $o colour_spaces '\x0c\x00@ 14:1 @x'
seed $o not_colours '\x0c\x00@Black:Foo@@16:1@@14:@@:1@x'
seed $o first_alignment '\x0c\x00@C@@R@x'
seed $o empty_field '\x0c\x00a@@b'
seed $o unclosed '\x0c\x00@ab'
seed $o justify '\x1e\x00@J@One. Two three four'
seed $o hot_key '\x0a\x00E~xit ~~'
seed $o own_delimiters '\x0c\x02#|!#C#title|14:1|'
seed $o long_line "\\xff\\x00@C@$(line 250 w)"

# formatted_line: target, call, at x, at y, cursor x, cursor y, window corners, line.
f=formatted_line
seed $f screen_at '\x00\x01\x0a\x05\x01\x01\x01\x01\x50\x19@C@@Yellow:Blue@Title'
seed $f screen_cursor '\x00\x00\x00\x00\x0a\x05\x01\x01\x50\x19@R@@14:1@Total'
seed $f detached_edge '\x01\x01\x4f\x19\x01\x01\x01\x01\x50\x19@J@a b c d'
seed $f last_column '\x01\x01\x50\x01\x01\x01\x01\x01\x50\x19text'
seed $f cursor_off_screen '\x01\x00\x00\x00\x51\x1a\x01\x01\x50\x19off'
seed $f window_at '\x02\x01\x0c\x06\x01\x01\x0a\x05\x1e\x08@C@inside'
seed $f window_wraps '\x02\x00\x00\x00\x0b\x05\x0a\x05\x14\x07@14:1@a long line that runs past the window edge'
seed $f window_outside '\x02\x01\x01\x01\x01\x01\x0a\x05\x14\x07outside'
seed $f long_line "\\x00\\x01\\x01\\x19\\x01\\x01\\x01\\x01\\x50\\x19$(line 255 z)"

# val: the text itself.
v=val
seed $v zero '0'
seed $v blanks_sign '   +7'
seed $v hex ' -$1F'
seed $v trailing_blank '12 '
seed $v largest '2147483647'
seed $v smallest '-2147483648'
seed $v too_large '2147483648'
seed $v hex_pattern '$FFFFFFFF'
seed $v hex_ninth '$100000000'
seed $v hex_leading_zeros '$0000000000F'
seed $v sign_alone '-'
seed $v colour_pair '1:2'

# terminal_input: width, height, then pieces of length, pause (10 ms), bytes.
t=terminal_input
seed $t sgr_press '\x50\x19\x0c\x00\x1b[<0;10;5M'
seed $t sgr_release '\x50\x19\x0c\x00\x1b[<0;10;5m'
seed $t sgr_motion '\x50\x19\x0d\x00\x1b[<35;70;3M'
seed $t sgr_split '\x50\x19\x05\x00\x1b[<0;\x05\x00\x0120;7M\x00\x00'
seed $t sgr_far '\x50\x19\x10\x00\x1b[<2;300;200M'
seed $t legacy_mouse '\x50\x19\x06\x00\x1b[M *%%\x06\x00\x1b[M#*%%'
seed $t cursor_keys '\x50\x19\x0c\x00\x1b[A\x1b[1;5C\x1bOB'
seed $t function_keys '\x50\x19\x0f\x00\x1bOP\x1b[15~\x1b[24;2~'
seed $t lone_escape '\x50\x19\x01\x0c\x1b\x01\x00q'
seed $t alt_key '\x50\x19\x02\x00\x1bx'
seed $t utf8 '\x50\x19\x06\x00\xc3\xa5\xc3\x84\xe2\x94'
seed $t long_garbage "\\x50\\x19\\x40\\x00\\x1b[$(line 60 1)m"
seed $t keys '\x50\x19\x05\x00ab\r\x7f\t'
