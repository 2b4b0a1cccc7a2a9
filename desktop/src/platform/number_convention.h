// number_convention.h: how the system the window runs on writes numbers,
// read from its locale (the decimal mark and the mark between groups of
// digits), for the reading of typed numbers (pack/reading_context.h). The
// process's own locale is never changed: the numbers the program writes and
// reads in its files and requests keep the point.
//
//   platform_number_convention()                 // {',', '.'} under de_DE.UTF-8
//   number_convention_of_marks(",", "\u202f")     // {',', 0}: a narrow blank groups
//   number_convention_of_locale("C")             // {}: the C locale says nothing of a person
//
// And the mark the window writes a person's numbers with, where they are
// to be read on that system (text/decimal_mark.h writes them with it):
//   written_decimal_mark(reading_context_of("", {',', '.'}))   // ','
//
// Any thread.
#pragma once

#include <string>
#include <string_view>

#include "pack/reading_context.h"

namespace qd::desktop {

// A convention from the locale's decimal mark and thousands mark as texts;
// a mark other than "." or "," is 0.
NumberConvention number_convention_of_marks(std::string_view decimal, std::string_view thousands);

// The convention of the named locale ("de_DE.UTF-8"); nothing for the C and
// POSIX locales, which are no one's choice, and for a locale the system does
// not have.
NumberConvention number_convention_of_locale(std::string_view name);

// The convention of the locale the environment names for numbers (LC_ALL,
// else LC_NUMERIC, else LANG).
NumberConvention platform_number_convention();

// The decimal mark the window writes numbers with on a page read in
// `context`, so that the page reads back what the window writes: the
// person's own where their typing shows one, else a comma where the
// system writes decimals with a comma, else a point.
char written_decimal_mark(const ReadingContext& context);

}  // namespace qd::desktop
