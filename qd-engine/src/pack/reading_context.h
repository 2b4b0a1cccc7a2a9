// reading_context.h: what one writing says about the way its writer writes
// numbers, so that a number with a point or a comma before exactly three
// digits ("74.551", "2,500", "13.000") is read as its writer means it. A
// writing is one question, one pasted or typed list, or the boxes of one
// form page the person typed in; the context is built once for it and
// handed to every reading of a number in it (typed_value_read).
//
//   ReadingContext cx = reading_context_of("C = 0.2 M, V = 150 mL, MW = 74.551 g/mol");
//   cx.writer_decimal        // '.': "0.2" reads one way only
//   cx.writer_example        // "0.2"
//   reading_context_decide(cx, '.', "551")  // decimal, "your decimals have a point, as in 0.2"
//   reading_context_decide(cx, ',', "500")  // thousands: this writer's comma groups digits
//
//   reading_context_decide(ReadingContext{}, '.', "163")  // decimal: a point is the decimal point
//   reading_context_decide(ReadingContext{}, '.', "000")  // undecided: "13.000" may be 13000
//   reading_context_decide(ReadingContext{}, ',', "500")  // undecided
//
// The evidence, in the order it decides (the input's own range and
// wholeness come before all of it, and are judged by the reader):
//   1. the writer's own marks: a measured value in the writing whose point
//      or comma reads one way only ("0.2 M", "7,5 mL", "pH 7,4", "T =
//      36,5", "12,500.5 g", a box's "0.2") says which mark is this writer's
//      decimal mark, where all such values agree; the commas of a list
//      between its entries say nothing, and neither does a number that is
//      no measured value: a label's ("lot 7.2", "vial 3.4"), a code's
//      ("12.345.678"), a name's, a date's, a clock time's or a locant's;
//   2. the number convention of the system the program runs on (its
//      decimal mark and digit-group mark), given by the caller: the engine
//      never reads the system's locale;
//   3. the grammar of numbers: a point before three digits that are not all
//      zeros is the decimal point ("80.163"); "13.000" and a comma before
//      three digits stay undecided, for the reader to refuse with both.
// Before all of it, a text that is exactly the program's own copy (the text
// it last put on the clipboard, given by the caller) reads with the decimal
// mark the program wrote it with: "4,383 g" copied from a page read with
// decimal commas is 4.383 g on a page of any convention.
//
// A context built with nothing (ReadingContext{}) is the grammar alone.
// Pure; any thread.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "text/tokens.h"

namespace qd {

// How the system the program runs on writes numbers: its decimal mark and
// the mark between groups of digits, each '.' or ','; 0 where it is not
// known or is neither (a blank between groups).
struct NumberConvention {
  char decimal = 0;
  char thousands = 0;

  friend bool operator==(const NumberConvention&, const NumberConvention&) = default;
};

// The text the program itself last put on the clipboard (an answer's
// line, a box), and the decimal mark it was written with, '.' or ','; 0
// where there is none.
struct OwnCopy {
  std::string text;
  char decimal = 0;

  friend bool operator==(const OwnCopy&, const OwnCopy&) = default;
};

// The evidence of one writing about its numbers.
struct ReadingContext {
  // The writer's decimal mark, '.' or ',', where the numbers of the writing
  // that read one way only all say it; 0 where none does or they disagree.
  char writer_decimal = 0;
  std::string writer_example;  // the first number that shows it: "0.2", "7,5"
  NumberConvention system;
  // The program's own copy, given by the caller like `system`; and whether
  // the text being read is exactly it (set by reading_context_within), so
  // that its marks are the program's.
  OwnCopy own_copy;
  bool reads_own_copy = false;

  friend bool operator==(const ReadingContext&, const ReadingContext&) = default;
};

// No evidence beyond the text read and the grammar of numbers: the
// default where a caller has no writing to hand on.
inline const ReadingContext kNoReadingEvidence{};

// The context of one writing in words (a question), with the system's
// convention.
ReadingContext reading_context_of(std::string_view writing, NumberConvention system = {});

// The context of one form page: the question it was filled from (a
// writing, read as above) and the boxes the person typed in, each a value
// of its own, all read together as one writer's. A box's digits are its
// value's, read without the table of roles a writing's words need.
ReadingContext reading_context_of_page(std::string_view question, std::span<const std::string_view> boxes,
                                       NumberConvention system = {});

// The same, of a writing already cut into tokens (text/tokens.h): its
// first kAskMaxChars characters, as a question is read.
ReadingContext reading_context_of_tokens(const std::vector<QuestionToken>& tokens, NumberConvention system = {});

// A context for a text read within a wider writing: the program's own copy
// where the text is exactly it (blanks around it aside), else the text's own
// marks where they decide, else the wider writing's.
ReadingContext reading_context_within(const ReadingContext& wider, std::string_view text);

enum class MarkReading : unsigned char {
  undecided,  // both readings stay possible
  decimal,    // the mark is the decimal mark: "74.551" is 74.551
  thousands,  // the mark sets thousands apart: "2,500" is 2500
};

// What decided a mark's reading.
enum class MarkEvidence : unsigned char {
  none,     // undecided
  // The text is the program's own copy, written with its mark; the
  // strongest evidence, so first after none.
  own_copy,
  writer,   // the writer's own marks in the same writing
  system,   // the system's number convention
  grammar,  // the grammar of numbers: "80.163" is 80.163
};

struct MarkDecision {
  MarkReading reading = MarkReading::undecided;
  MarkEvidence by = MarkEvidence::none;
  // Why, where the writer's marks or the system decided, for the user:
  // "your decimals have a point, as in 0.2"; "" where the grammar did.
  std::string why;
};

// How the mark `mark` ('.' or ',') before the three digits `digits` reads
// in this writing.
MarkDecision reading_context_decide(const ReadingContext& context, char mark, std::string_view digits);

}  // namespace qd
