// number_convention.cpp: the locale's number marks, read through a locale
// object of its own (newlocale, nl_langinfo_l), so that the process's
// global locale stays the C locale; and the mark a person there reads.
#include "platform/number_convention.h"

#include <cstdlib>
#include <string>

#if defined(__unix__) || defined(__APPLE__)
#include <langinfo.h>
#include <locale.h>
#endif

namespace qd::desktop {

namespace {

char mark_of(std::string_view text) { return text == "." || text == "," ? text[0] : 0; }

// The C locale by any of its names: "C", "POSIX", "C.UTF-8".
bool is_c_locale(std::string_view name) {
  return name.empty() || name == "C" || name == "POSIX" || name.starts_with("C.");
}

}  // namespace

NumberConvention number_convention_of_marks(std::string_view decimal, std::string_view thousands) {
  NumberConvention c;
  c.decimal = mark_of(decimal);
  if (c.decimal == 0) return {};
  c.thousands = mark_of(thousands);
  if (c.thousands == c.decimal) c.thousands = 0;
  return c;
}

NumberConvention number_convention_of_locale(std::string_view name) {
  if (is_c_locale(name)) return {};
#if defined(__unix__) || defined(__APPLE__)
  const std::string owned(name);
  const locale_t locale = newlocale(LC_NUMERIC_MASK, owned.c_str(), static_cast<locale_t>(0));
  if (locale == static_cast<locale_t>(0)) return {};
  const char* decimal = nl_langinfo_l(RADIXCHAR, locale);
  const char* thousands = nl_langinfo_l(THOUSEP, locale);
  const NumberConvention c =
      number_convention_of_marks(decimal != nullptr ? decimal : "", thousands != nullptr ? thousands : "");
  freelocale(locale);
  return c;
#else
  return {};
#endif
}

NumberConvention platform_number_convention() {
  for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') return number_convention_of_locale(value);
  }
  return {};
}

char written_decimal_mark(const ReadingContext& context) {
  // The page reads decimals with the person's own mark where their typing
  // shows one: a comma writer on a point computer reads "4.383" as 4383.
  if (context.writer_decimal == ',' || context.writer_decimal == '.') return context.writer_decimal;
  return context.system.decimal == ',' ? ',' : '.';
}

}  // namespace qd::desktop
