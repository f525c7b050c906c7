#pragma once
// Cells as text, the way a sheet shows them in its General format: numbers
// with up to 15 significant digits (whole ones without ".0"), dates as
// "yyyy-mm-dd" with the time when it is not midnight.
#include <string>
#include <string_view>

namespace kvl {

std::string GeneralNumberText(double value);
// A serial day number of the 1900 date system (or of 1904 when date1904).
std::string SerialDateText(double serial, bool date1904 = false);
// An ISO 8601 date-time text ("2024-01-31T10:00:00") in the same form.
std::string IsoDateText(std::string_view iso);
// Whether a number format shows a date or a time: the built-in date formats
// and any format code with d, m, y, h or s outside quotes and brackets.
bool IsDateFormat(int numFmtId, std::string_view formatCode);
// Latin-1 bytes as UTF-8.
std::string Latin1ToUtf8(std::string_view text);
bool IsValidUtf8(std::string_view text);
// Characters of a UTF-8 text (bytes that start a sequence).
size_t CharacterCount(std::string_view text);

} // namespace kvl
