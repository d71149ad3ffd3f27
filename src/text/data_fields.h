// The fields of the data outputs: the cost table as CSV or JSON, and the list of calls.
//
// A field's bytes stay code page 437 here. The output writer turns every byte of a data output into the
// UTF-8 form of the character it stands for, control bytes included (they become the glyphs a PC drew for
// them), so no control character reaches the data and a text needs quoting only for its quote characters
// and, in JSON, its backslashes.
#pragma once

#include <string>
#include <string_view>

#include "text/datetime.h"

namespace foncal {

// A CSV text field (RFC 4180): always quoted, a quote doubled. Written at `out`, which must have room for
// twice the text and two more, and the end of what was written returned; or as a text of its own.
char* WriteCsvText(char* out, std::string_view text);
std::string CsvText(std::string_view text);

// A JSON string (RFC 8259): quoted, a quote and a backslash escaped.
std::string JsonText(std::string_view text);

// A real as the report writes it, two decimals and no padding; in JSON a value that is not finite is null.
std::string DataReal(double value);
std::string JsonReal(double value);

// The date as year-month-day, the year 1980 + the packed offset: 1994-01-31.
std::string IsoDateText(PackedDate date);

}  // namespace foncal
