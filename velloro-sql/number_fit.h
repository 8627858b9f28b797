#pragma once
// Shows a number in a column of NUMWIDTH characters as the classic client
// does: as it is when it fits, with its fraction rounded when the integer
// part fits, otherwise in scientific notation (1.2346E+10), and as #### when
// not even that fits.

#include <cstddef>
#include <string>

namespace vsql {

// `text` is the database's own text of a number: [-]digits[.digits], or
// [-]d[.ddd]E[+-]dd for very large and very small ones.
std::string FitNumber(const std::string& text, size_t width);

}  // namespace vsql
